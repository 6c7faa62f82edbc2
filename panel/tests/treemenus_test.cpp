// The tree's context menus: which popup a right click opens for each kind of node in each
// view, which of its items are shown and enabled, what the choice lists hold; the help
// context and status text that follow the node.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TreeTesting.h"
#include "store/CTolvanerConfigurator.h"
#include "ui/ListView.h"

namespace {

using TreeMenuTest = tree_testing::TreeFixture;
using Items = std::vector<std::string>;

const Items kAllDrivers = {" Driver->tvscope", " Driver->tvdmm"};
const Items kAllInstruments = {" VInstr->Scope", " VInstr->Dmm", " VInstr->Bare", " VInstr->Loose"};

Items Join(std::initializer_list<Items> parts) {
    Items all;
    for (const Items& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Items SubComponent(bool attach, const Items& choices, bool detach, bool remove, bool rename) {
    Items items;
    if (attach) {
        items = Join({{"mnuSubComponentChange", " mnuSubComponentNew"}, choices});
    } else {
        items.push_back("mnuSubComponentChange -");
    }
    items.push_back(detach ? "mnuSubComponentDetach" : "mnuSubComponentDetach -");
    items.push_back(remove ? "mnuSubComponentDelete" : "mnuSubComponentDelete -");
    items.push_back(rename ? "mnuSubComponentRename" : "mnuSubComponentRename -");
    return items;
}

Items Roots() {
    return {"mnuRootsAdd"};
}

TEST_F(TreeMenuTest, EachNodeOpensItsPopup) {
    const struct {
        std::int32_t view;
        const char* tag;
        const char* parent;
        const char* popup;
        Items items;
        const char* rootsCaption;  // the Add caption of the roots popup
        std::int32_t help;
        const char* status;
    } rows[] = {
        // Roots, a class and an instrument's folder: the roots popup, captioned by what it adds.
        {1, "Instruments", "", "mnuRoots", Roots(), "Add Instrument", 2101, ""},
        {2, "Drivers", "", "mnuRoots", Roots(), "Add Driver", 2102, ""},
        {3, "LogicalNames", "", "mnuRoots", Roots(), "Add Logical Name", 2108, ""},
        {1, "LogicalNames->", "VInstr->Scope", "mnuRoots", Roots(), "Add Logical Name", 11, ""},
        {4, "Hardwares", "", "mnuRoots", Roots(), "Add Hardware", 2104, ""},
        {6, "Classes", "", "mnuRoots", Roots(), "Add Class", 2106, ""},
        {6, "Class->IviScope", "", "mnuRoots", Roots(), "Add Driver", 15, "Class Driver: IviScope"},
        {7, "Visas", "", "mnuVisa", {"mnuVISAAdd"}, nullptr, 2107, ""},
        // Instruments of the instruments view: Add offers only the kinds the instrument has
        // no reference key of; Detach never.
        {1,
         "VInstr->Scope",
         "",
         "mnuInstrumentNode",
         {"mnuInstrumentNodeAdd -", "mnuInstrumentNodeDetach -", "mnuInstrumentNodeDelete",
          "mnuInstrumentNodeRename"},
         nullptr,
         13,
         "Virtual Instrument: Scope"},
        {1,
         "VInstr->Bare",
         "",
         "mnuInstrumentNode",
         {"mnuInstrumentNodeAdd", " mnuInstrumentDriver -", " mnuInstrumentHardware",
          "  mnuInstrumentHardwareNew", "  Hardware->ScopeGpib", "  Hardware->DmmLan",
          "  Hardware->Spare", " mnuInstrumentDefaultSetup", "  mnuInstrumentDefaultSetupNew",
          "  DefaultSetup->Quick", "mnuInstrumentNodeDetach -", "mnuInstrumentNodeDelete",
          "mnuInstrumentNodeRename"},
         nullptr,
         13,
         "Virtual Instrument: Bare"},
        // Components below an instrument, and placeholders of its empty references.
        {1, "Driver->tvscope", "VInstr->Scope", "mnuSubComponent",
         SubComponent(true, kAllDrivers, true, false, true), nullptr, 14,
         "Instrument Driver: tvscope"},
        {1, "Driver->Attach Driver here", "VInstr->Loose", "mnuSubComponent",
         SubComponent(true, kAllDrivers, false, false, false), nullptr, 102,
         "Instrument Driver: Attach Driver here"},
        {1, "DefaultSetup->Attach DefaultSetup here", "VInstr->Dmm", "mnuSubComponent",
         SubComponent(true, {" DefaultSetup->Quick"}, false, false, false), nullptr, 105,
         "Default Setup: Attach DefaultSetup here"},
        {1, "Visa->GPIB0::7::INSTR", "Hardware->ScopeGpib", "mnuSubComponent",
         SubComponent(false, {}, true, false, true), nullptr, 18, "VISA Resource: GPIB0::7::INSTR"},
        // Items in their own view can go, not be replaced or detached.
        {2, "Driver->tvscope", "", "mnuSubComponent", SubComponent(false, {}, false, true, true),
         nullptr, 14, "Instrument Driver: tvscope"},
        {4, "Hardware->Spare", "", "mnuSubComponent", SubComponent(false, {}, false, true, true),
         nullptr, 16, "Hardware Resource: Spare"},
        {5, "DefaultSetup->Quick", "", "mnuSubComponent",
         SubComponent(false, {}, false, true, true), nullptr, 17, "Default Setup: Quick"},
        {7, "Visa->ASRL1::INSTR", "", "mnuSubComponent", SubComponent(false, {}, false, true, true),
         nullptr, 18, "VISA Resource: ASRL1::INSTR"},
        // Instruments below other items, hardware below its resource, a driver below a class.
        {2, "VInstr->Scope", "Driver->tvscope", "mnuSubComponent",
         SubComponent(true, kAllInstruments, true, false, true), nullptr, 13,
         "Virtual Instrument: Scope"},
        {3, "VInstr->Attach VInstr here", "LogicalName->Spare", "mnuSubComponent",
         SubComponent(true, kAllInstruments, false, false, false), nullptr, 101,
         "Virtual Instrument: Attach VInstr here"},
        {7, "Hardware->ScopeGpib", "Visa->GPIB0::7::INSTR", "mnuSubComponent",
         SubComponent(false, {}, true, false, true), nullptr, 16, "Hardware Resource: ScopeGpib"},
        {6, "Driver->tvscope", "Class->IviScope", "mnuSubComponent",
         SubComponent(true, kAllDrivers, true, false, true), nullptr, 14,
         "Instrument Driver: tvscope"},
        // Logical names below an instrument's folder, and at the top of their view: Add
        // Instrument only for one with no instrument (a placeholder counts as one).
        {1,
         "LogicalName->MyScope",
         "LogicalNames->",
         "mnuLogicalNameNode",
         {"mnuLogicalNameNodeChange", " mnuLogicalNameNodeNew", " LogicalName->MyScope",
          " LogicalName->Orphan", "mnuLogicalNameNodeDetach", "mnuLogicalNameNodeDelete -",
          "mnuLogicalNameNodeRename"},
         nullptr,
         12,
         "Logical Name: MyScope"},
        {3,
         "LogicalName->MyScope",
         "",
         "mnuLogicalNamesNode",
         {"mnuLogicalNamesNodeAdd -", "mnuLogicalNamesNodeDelete", "mnuLogicalNamesNodeRename"},
         nullptr,
         12,
         "Logical Name: MyScope"},
        {3,
         "LogicalName->Spare",
         "",
         "mnuLogicalNamesNode",
         {"mnuLogicalNamesNodeAdd -", "mnuLogicalNamesNodeDelete", "mnuLogicalNamesNodeRename"},
         nullptr,
         103,
         "Logical Name: Spare"},
        {3, "LogicalName->Orphan", "", "mnuLogicalNamesNode",
         Join({{"mnuLogicalNamesNodeAdd", " mnuLogicalNamesNodeNew"},
               kAllInstruments,
               {"mnuLogicalNamesNodeDelete", "mnuLogicalNamesNodeRename"}}),
         nullptr, 12, "Logical Name: Orphan"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.view) + " " + row.tag);
        const auto [popup, items] = PopupOf(row.view, row.tag, row.parent);
        EXPECT_EQ(popup, row.popup);
        EXPECT_EQ(items, row.items);
        if (row.rootsCaption) {
            EXPECT_EQ(window->GetMenu("mnuRootsAdd").Caption(), row.rootsCaption);
        }
        // The right click selected the node and ran the node click: the current item and
        // the help context follow it.
        EXPECT_EQ(SelectedTag(), row.tag);
        EXPECT_EQ(Ivi().CurrentItemName(), row.tag);
        EXPECT_EQ(window->CurrentHelpContext(), row.help);
        user.Hover(NodeOf(row.tag, row.parent));
        EXPECT_EQ(StatusText(), row.status);
    }
    // VISA's own Delete item is built hidden and disabled.
    EXPECT_FALSE(window->GetMenu("mnuVISADelete").Visible());
    EXPECT_FALSE(window->GetMenu("mnuVISADelete").Enabled());
}

// The right click lists the clicked item, so an attribute command works on the item the
// popup was opened for.
TEST_F(TreeMenuTest, RightClickListsTheClickedItem) {
    ShowView(1);
    user.Click(NodeOf("VInstr->Scope"));
    user.RightClick(NodeOf("Driver->tvdmm", "VInstr->Dmm"));
    auto list = window->Get<ui::ListView>("lvAttributes");
    ASSERT_GT(list->ListItems().Count(), 0);
    EXPECT_EQ(list->ListItems().Item(1).Text(), "Description");
    EXPECT_EQ(list->ListItems().Item(1).SubItems(1), "Multimeter driver");
}

TEST_F(TreeMenuTest, NoPopupOffANodeOrWithTheLeftButton) {
    ShowView(1);
    user.Click(NodeOf("VInstr->Dmm"));
    auto& tree = Tree();
    user.MouseUp(tree, ui::MouseButton::Right, 10, tree.Height() - 10);
    const auto [x, y] = tree.PointOf(NodeOf("VInstr->Scope"));
    user.MouseUp(tree, ui::MouseButton::Left, x, y);
    EXPECT_TRUE(user.Popups().empty());
    EXPECT_EQ(SelectedTag(), "VInstr->Dmm");
}

// The default setups' root leaves the help context as it was; hovering off any node
// clears the status text.
TEST_F(TreeMenuTest, HelpContextAndStatusOffTheTable) {
    PopupOf(1, "VInstr->Scope");
    ASSERT_EQ(window->CurrentHelpContext(), 13);
    EXPECT_EQ(PopupOf(5, "DefaultSetups").first, "mnuRoots");
    EXPECT_EQ(window->GetMenu("mnuRootsAdd").Caption(), "Add Default Setup");
    EXPECT_EQ(window->CurrentHelpContext(), 13);
    user.Hover(NodeOf("DefaultSetup->Quick"));
    ASSERT_EQ(StatusText(), "Default Setup: Quick");
    auto& tree = Tree();
    user.MouseMove(tree, 0, 10, tree.Height() - 10);
    EXPECT_EQ(StatusText(), "");
}

// A choice list is filled afresh for each popup: what the store holds now, nothing left of
// the last fill; a kind without items leaves New and the separator alone.
TEST_F(TreeMenuTest, ChoicesFollowTheStore) {
    EXPECT_EQ(PopupOf(1, "Driver->tvscope", "VInstr->Scope").second,
              SubComponent(true, kAllDrivers, true, false, true));
    Ivi().RemoveSection("Driver->tvscope", true);
    Ivi().RemoveSection("Driver->tvdmm", true);
    window->RefreshView();
    EXPECT_EQ(PopupOf(1, "Driver->Attach Driver here", "VInstr->Scope").second,
              SubComponent(true, {}, false, false, false));
    EXPECT_EQ(window->MenuArray("mnuSubComponentChoices").size(), 1u);
}

// A window whose configurator's edit token is out before the window asks for it.
class frmReadOnly : public panel::frmConfig {
  protected:
    std::shared_ptr<store::CTolvanerConfigurator> NewConfigurator() override {
        auto configurator = std::make_shared<store::CTolvanerConfigurator>();
        configurator->BeginTransaction(store::Configurator_VirtualInstrument);
        return configurator;
    }
};

TEST_F(TreeMenuTest, NoPopupWithoutTheEditLock) {
    window->Unload();
    window = std::make_shared<frmReadOnly>();
    window->Show();
    ASSERT_EQ(window->EditLockView(), nullptr);
    const std::string before = window->GetMenu("mnuRootsAdd").Caption();
    for (const auto& [view, tag] : std::vector<std::pair<int, std::string>>{
             {1, "Instruments"}, {1, "VInstr->Scope"}, {3, "LogicalName->MyScope"}, {7, "Visas"}}) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(PopupOf(view, tag).first, "(none)");
        EXPECT_EQ(SelectedTag(), tag);
    }
    EXPECT_EQ(window->GetMenu("mnuRootsAdd").Caption(), before);
}

}  // namespace
