// The main window's attribute list: the attribute popup and its commands, the help context
// and status text, the choice menus and the scratch-list window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AttributeTesting.h"
#include "panel/frmSelectDriver.h"
#include "store/CTolvanerConfigurator.h"
#include "store/Key.h"
#include "ui/Application.h"
#include "ui/ListBox.h"
#include "ui/Menu.h"
#include "ui/MessageBox.h"
#include "ui/StatusBar.h"
#include "ui/UserInput.h"

namespace {

using AttributeListTest = attribute_testing::AttributeFixture;

const std::string k5006 =
    "Remove Attribute operation failed. You cannot remove the selected attribute.";

// Edit, Add and Delete as the popup offered them ("EAD", "-" for a disabled item), or
// "none" when no popup opened.
struct PopupSeen {
    // Record clears this first, so "none" survives only when no popup called it, which differs
    // from "---", a popup with each item disabled.
    std::string states = "none";
};

// Takes the second character of each enabled caption, such as the E of "&Edit", and a dash for a
// disabled one. Returning null chooses no item, so the popup closes without running a command.
ui::Menu* Record(ui::Menu& popup, PopupSeen& seen) {
    seen.states.clear();
    for (const auto& item : popup.Items())
        seen.states += item->Enabled() ? item->Caption().substr(1, 1) : "-";
    return nullptr;
}

// A key of the item added as the store reads one, then listed.
store::KeyPtr AddKey(attribute_testing::AttributeFixture& f, const std::string& item,
                     const std::string& line, std::int32_t valueType = -1) {
    // The key is built from a raw line such as "Note = free". A valueType of -1 leaves the type as
    // the key already has it.
    auto key = std::make_shared<store::Key>(line);
    f.Ivi().AddAttribute(item, key);
    if (valueType != -1)
        key->ValueType(valueType);
    // Cleared after the steps above so that the setup does not pass for a user's edit; SyncView
    // then brings the new row into the list.
    key->IsDirty(false);
    f.window->ConfigView()->SyncView();
    return key;
}

// The point of an empty part of the list, below the rows.
std::pair<float, float> EmptyPoint(const ui::ListView& list) {
    // With one row the point lies three row heights below the header, two clear of the last row's
    // lower edge. It depends on the current row count, so it must be computed again after a row is
    // added.
    return {120, list.HeaderHeight() + list.RowHeight() * (list.ListItems().Count() + 2)};
}

// Add is offered only on the empty part of a default setup's list. A derived value allows nothing,
// a driver's Description can be edited but not deleted, and the Note added to the instrument can
// be deleted where its Cache cannot.
TEST_F(AttributeListTest, ThePopupOffersWhatTheRowAndTheItemAllow) {
    AddKey(*this, "DefaultSetup->Quick", "Stamp = 1", store::ValueType_Derived);
    AddKey(*this, "VInstr->Scope", "Note = free");
    const struct {
        std::int32_t kind;
        const char* item;
        const char* row;  // null: a right click on the list's empty part
        const char* states;
    } rows[] = {
        {5, "DefaultSetup->Quick", nullptr, "-A-"},
        {5, "DefaultSetup->Quick", "Stamp", "---"},
        {5, "DefaultSetup->Quick", "Resolution", "E-D"},
        {2, "Driver->tvscope", nullptr, "---"},
        {2, "Driver->tvscope", "DriverVersion", "---"},
        {2, "Driver->tvscope", "Description", "E--"},
        {1, "VInstr->Scope", "Note", "E-D"},
        {1, "VInstr->Scope", "Cache", "E--"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.item) + " " + (row.row ? row.row : "(no row)"));
        Select(row.kind, row.item);
        PopupSeen seen;
        user.ChoosePopupItem([&](ui::Menu& popup) { return Record(popup, seen); });
        if (row.row) {
            user.RightClick(Row(row.row));
        } else {
            const auto [x, y] = EmptyPoint(List());
            // The press clears the selection and the release opens the popup, so the two are sent
            // apart to check the selection in between.
            user.MouseDown(List(), ui::MouseButton::Right, x, y);
            EXPECT_EQ(List().SelectedItem(), nullptr);
            user.MouseUp(List(), ui::MouseButton::Right, x, y);
        }
        EXPECT_EQ(seen.states, row.states);
    }
    // The popup opens for every table row, even where all its items are disabled.
    EXPECT_EQ(user.Popups(), std::vector<std::string>(std::size(rows), "mnuRemoveAttr"));
}

// The popup needs a right release over the row that is selected.
TEST_F(AttributeListTest, NoPopupOffTheSelectedRowOrForTheLeftButton) {
    Select(2, "Driver->tvscope");
    user.Click(Row("Description"));
    const auto [x, y] = List().PointOf(Row("Prefix"));
    // A release without a press leaves Description selected while the pointer is over Prefix, so
    // nothing opens. The full right click after it selects Prefix first and gets the popup.
    user.MouseUp(List(), ui::MouseButton::Right, x, y);
    user.RightClick(Row("Prefix"));
    EXPECT_EQ(user.Popups().size(), 1u);
    // Prefix is now the selected row, so the button alone decides here.
    user.MouseUp(List(), ui::MouseButton::Left, x, y);
    EXPECT_EQ(user.Popups().size(), 1u);
}

// A window whose configurator's edit token is out before the window asks for it.
class frmReadOnly : public panel::frmConfig {
  protected:
    // The transaction started here holds the edit token before the window can ask for it, which
    // leaves the window read-only.
    std::shared_ptr<store::CTolvanerConfigurator> NewConfigurator() override {
        auto configurator = std::make_shared<store::CTolvanerConfigurator>();
        configurator->BeginTransaction(store::Configurator_VirtualInstrument);
        return configurator;
    }
};

TEST_F(AttributeListTest, AReadOnlyWindowOpensNoPopup) {
    // The fixture has already opened an ordinary window, which has to go before the read-only one
    // takes its place.
    window->Unload();
    window = std::make_shared<frmReadOnly>();
    window->Show();
    // Without this the test could pass for another reason: the window must really have failed to
    // get the edit lock. In an ordinary window the same row offers Edit and Delete.
    ASSERT_EQ(window->EditLockView(), nullptr);
    Select(5, "DefaultSetup->Quick");
    user.RightClick(Row("Resolution"));
    EXPECT_TRUE(user.Popups().empty());
}

TEST_F(AttributeListTest, EditFromThePopupIsTheDoubleClick) {
    Select(5, "DefaultSetup->Quick");
    // Both answers are queued before the right click, because that one gesture opens the popup
    // and, through the chosen command, the editor.
    user.ChoosePopupItem("mnuEditKey");
    user.OnModal([&](ui::Form& f) {
        user.Type(*f.Get<ui::TextBox>("txtValue"), "5 digits");
        Ok(f);
    });
    user.RightClick(Row("Resolution"));
    EXPECT_EQ(KeyOf("DefaultSetup->Quick", "Resolution")->Value(), "5 digits");
    EXPECT_EQ(RowValue("Resolution"), "5 digits");
    // The same row is selected again after the list was refilled.
    ASSERT_NE(List().SelectedItem(), nullptr);
    EXPECT_EQ(List().SelectedItem()->Text(), "Resolution");
}

TEST_F(AttributeListTest, AddPutsTheEditedAttributeIntoTheDefaultSetup) {
    // Opens the popup on the list's empty part and chooses Add. The point is taken anew on each
    // call, since every confirmed add lengthens the list.
    const auto addWith = [&](std::function<void(ui::Form&)> script) {
        const auto [x, y] = EmptyPoint(List());
        user.ChoosePopupItem("mnuAddKey");
        user.OnModal(std::move(script));
        user.MouseDown(List(), ui::MouseButton::Right, x, y);
        user.MouseUp(List(), ui::MouseButton::Right, x, y);
    };
    Select(5, "DefaultSetup->Quick");
    // The new key's name and value can both be typed.
    bool nameBox = false;
    std::string name, value;
    addWith([&](ui::Form& f) {
        nameBox = f.Find("txtName")->Visible();
        name = f.Get<ui::TextBox>("txtName")->Text();
        value = f.Get<ui::TextBox>("txtValue")->Text();
        Cancel(f);
    });
    EXPECT_TRUE(nameBox);
    EXPECT_EQ(name, "NewName");
    EXPECT_EQ(value, "NewValue");
    EXPECT_EQ(KeyOf("DefaultSetup->Quick", "NewName"), nullptr);
    // Only Resolution is left, so the cancelled key reached neither the store nor the list.
    EXPECT_EQ(List().ListItems().Count(), 1);
    EXPECT_FALSE(Ivi().IsDirty());

    addWith([&](ui::Form& f) {
        // SelText replaces the selected text, so "Trigger" and "Edge" come out whole only if the
        // editor opens with the proposed name and value selected.
        f.Get<ui::TextBox>("txtName")->SelText("Trigger");
        f.Get<ui::TextBox>("txtValue")->SelText("Edge");
        Ok(f);
    });
    EXPECT_EQ(KeyOf("DefaultSetup->Quick", "Trigger")->Value(), "Edge");
    EXPECT_EQ(RowValue("Trigger"), "Edge");

    // Left as it was, the key is added as it came: unchanged itself.
    addWith([&](ui::Form& f) { Ok(f); });
    const store::KeyPtr added = KeyOf("DefaultSetup->Quick", "NewName");
    ASSERT_NE(added, nullptr);
    // The raw line has no blanks around the equals sign, which shows the key went in exactly as it
    // was proposed.
    EXPECT_EQ(added->rawData(), "NewName=NewValue");
    EXPECT_FALSE(added->IsDirty());
    EXPECT_EQ(RowValue("NewName"), "NewValue");
    EXPECT_EQ(window->SelectedTreeNode()->Tag().ToString(), "DefaultSetup->Quick");
}

// Deletion is decided twice: the popup offers Delete for the instrument's Note too, but the
// command itself refuses any item other than a default setup and says so in a message box.
TEST_F(AttributeListTest, DeleteRemovesOnlyADefaultSetupsAttributes) {
    Select(5, "DefaultSetup->Quick");
    user.ChoosePopupItem("mnuRemoveKey");
    user.RightClick(Row("Resolution"));
    EXPECT_EQ(KeyOf("DefaultSetup->Quick", "Resolution"), nullptr);
    EXPECT_EQ(List().ListItems().Count(), 0);
    EXPECT_TRUE(user.MessageBoxes().empty());

    AddKey(*this, "VInstr->Scope", "Note = free");
    Select(1, "VInstr->Scope");
    user.ChoosePopupItem("mnuRemoveKey");
    user.RightClick(Row("Note"));
    EXPECT_NE(KeyOf("VInstr->Scope", "Note"), nullptr);
    // An assertion rather than an expectation, because the next line takes the first box.
    ASSERT_EQ(user.MessageBoxes().size(), 1u);
    const ui::MessageBoxRequest& box = user.MessageBoxes()[0];
    EXPECT_EQ(box.prompt, k5006);
    EXPECT_EQ(box.buttons, ui::Buttons::OKOnly);
    EXPECT_EQ(box.title, "Tolvaner Configuration Panel");
    EXPECT_EQ(box.context, 10);
}

// With a row selected the context belongs to the attribute, as 24 for Cache; without one it
// belongs to the kind of item, as 20 for an instrument. The Instruments folder gets the general
// 10.
TEST_F(AttributeListTest, TheHelpContextFollowsTheRowOrTheItem) {
    const struct {
        std::int32_t kind;
        const char* item;
        const char* row;  // null: no row selected
        std::int32_t context;
    } rows[] = {
        {1, "VInstr->Scope", nullptr, 20},        {2, "Driver->tvscope", nullptr, 34},
        {3, "LogicalName->MyScope", nullptr, 19}, {4, "Hardware->ScopeGpib", nullptr, 36},
        {5, "DefaultSetup->Quick", nullptr, 37},  {6, "Class->IviScope", nullptr, 35},
        {7, "Visa->ASRL1::INSTR", nullptr, 38},   {1, "Instruments", nullptr, 10},
        {2, "Driver->tvscope", "ModulePath", 43}, {1, "VInstr->Scope", "Cache", 24},
        {7, "Visa->ASRL1::INSTR", "Parity", 54},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.item) + " " + (row.row ? row.row : "(no row)"));
        Select(row.kind, row.item);
        if (row.row) {
            user.Click(Row(row.row));
        } else {
            // Selecting the item may leave a row selected, so it is cleared first. Focus then goes
            // to the tree and back, so that the list gains it with no row selected.
            window->SelectAttributeItem(nullptr);
            EXPECT_TRUE(ui::UserInput::Focus(Tree()));
            EXPECT_TRUE(ui::UserInput::Focus(List()));
        }
        EXPECT_EQ(window->CurrentHelpContext(), row.context);
    }
}

TEST_F(AttributeListTest, TheStatusBarNamesTheItemAndADragMovesTheSelection) {
    const auto feedback = [&] {
        return window->Get<ui::StatusBar>("sbUserFeedback")->Panels().Item("Feedback").Text();
    };
    Select(1, "VInstr->Scope");
    user.Click(Row("Description"));
    const auto [x, y] = List().PointOf(Row("Cache"));
    // Button 0 is plain hovering: the status text follows the pointer, but Description stays
    // selected.
    user.MouseMove(List(), 0, x, y);
    EXPECT_EQ(feedback(), "Virtual Instrument, Scope, attribute");
    EXPECT_EQ(List().SelectedItem()->Text(), "Description");
    // A held button selects the row under the pointer.
    user.MouseMove(List(), ui::MouseButton::Left, x, y);
    EXPECT_EQ(List().SelectedItem()->Text(), "Cache");
    // The drag must carry the help context along with the selection; 24 is the context of Cache.
    EXPECT_EQ(window->CurrentHelpContext(), 24);

    const auto [ex, ey] = EmptyPoint(List());
    user.MouseMove(List(), 0, ex, ey);
    EXPECT_EQ(feedback(), "");
    Select(1, "Instruments");
    // The same point as before, but over the list of a folder, where there is no attribute to
    // name.
    user.MouseMove(List(), 0, x, y);
    EXPECT_EQ(feedback(), "");
}

TEST_F(AttributeListTest, ChoiceMenusListTheItemsOfOneKindInStoreOrder) {
    // The menu is made for this test and kept hidden. Its element 0, the "-", is the one the
    // filling adds to and must leave in place.
    auto menu = window->AddMenu("mnuTest", "Test");
    menu->Visible(false);
    menu->Add("mnuTestChoices", "-", 0);
    const auto captions = [&] {
        std::vector<std::string> texts;
        for (const ui::Menu* element : window->MenuArray("mnuTestChoices"))
            texts.push_back(element->Caption());
        return texts;
    };
    // The kind is given in small letters on purpose: it has to match "VInstr" regardless of case.
    window->FillChoicesMenu("mnuTestChoices", "vinstr");
    EXPECT_EQ(captions(), (std::vector<std::string>{"-", "VInstr->Scope", "VInstr->Dmm"}));
    window->FillChoicesMenu("mnuTestChoices", "Hardware");
    EXPECT_EQ(captions(),
              (std::vector<std::string>{"-", "Hardware->ScopeGpib", "Hardware->DmmLan"}));
    // The scratch list holds the same items as the menu but without the "-", so it counts two, and
    // index 1 is the second of them.
    ui::ListBox& scratch = window->SelectDriverForm().List1();
    EXPECT_EQ(scratch.ListCount(), 2);
    EXPECT_EQ(scratch.List(1), "Hardware->DmmLan");
    // A kind without items must also clear what the previous call left, in the menu and in the
    // scratch list.
    window->FillChoicesMenu("mnuTestChoices", "Nothing");
    EXPECT_EQ(captions(), std::vector<std::string>{"-"});
    EXPECT_EQ(scratch.ListCount(), 0);
}

TEST_F(AttributeListTest, TheScratchListWindowLivesHiddenWithTheMainWindow) {
    const ui::Form* scratch = ui::App().FindForm("frmSelectDriver");
    ASSERT_NE(scratch, nullptr);
    EXPECT_FALSE(scratch->Visible());
    // A sorted list would put DmmLan before ScopeGpib and lose the store's order that the choice
    // menus rely on.
    EXPECT_FALSE(window->SelectDriverForm().List1().Sorted());
    EXPECT_TRUE(window->Unload());
    // Looked up again by name, since the pointer taken above must not be used once the main window
    // has unloaded its companion.
    EXPECT_EQ(ui::App().FindForm("frmSelectDriver"), nullptr);
}

}  // namespace
