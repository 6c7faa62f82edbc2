/*
 * Checks the basic controls through their events, mostly by comparing a log of what was raised
 * with the expected list. The fixture gives each of its tests a fresh simulated user and a shown
 * form, and the tests mix changes made in code with user gestures to pin down which of them raise
 * events. The caption and RTF tests at the end need no form and call the text functions directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/UiDriver.h"
#include "ui/Caption.h"
#include "ui/CheckBox.h"
#include "ui/ComboBox.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
#include "ui/ListView.h"
#include "ui/OptionButton.h"
#include "ui/RichTextBox.h"
#include "ui/TextBox.h"
#include "ui/UpDown.h"

namespace {

// Returns 0 when nothing was thrown, so a missing error shows up as a wrong number. Exceptions of
// other types pass through and fail the test.
int ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const com::ComError& e) {
        return e.Number();
    }
    return 0;
}

struct ControlsFixture : ::testing::Test {
    // Declared before the form, so the window layer is reset before the form is made, and the form
    // member is released before the driver goes.
    testing_support::UiDriver user;
    std::shared_ptr<ui::Form> form = std::make_shared<ui::Form>("frmControls");
    std::vector<std::string> log;
    // Gestures need a loaded form, so it is shown before the test body runs.
    void SetUp() override { form->Show(); }
    void Log(ui::Control& c, const std::string& what) {
        log.push_back(c.Name() + (c.Index() >= 0 ? std::to_string(c.Index()) : "") + " " + what);
    }
};

TEST_F(ControlsFixture, ChecksAndOptionsClickOnEveryChange) {
    auto check = form->Add<ui::CheckBox>("chkIntro");
    check->OnClick.Connect([&] { Log(*check, std::to_string(check->Value())); });
    std::vector<std::shared_ptr<ui::OptionButton>> options;
    for (int i = 0; i < 3; ++i) {
        options.push_back(form->Add<ui::OptionButton>("optOperation", i));
        options.back()->OnClick.Connect([this, i, &options] { Log(*options[i], "Click"); });
    }
    check->Value(ui::CheckValue::Checked);
    check->Value(ui::CheckValue::Checked);  // unchanged: no click
    user.Click(*check);
    options[0]->Value(true);
    user.Click(*options[2]);
    user.Click(*options[2]);  // the chosen one clicks again
    EXPECT_FALSE(options[0]->Value());
    // The first two entries come from the code's change to 1 and the user's click back to 0.
    // Choosing options[2] turns options[0] off without an entry, so an option clicks when it is
    // chosen, not when it is cleared.
    EXPECT_EQ(log, (std::vector<std::string>{"chkIntro 1", "chkIntro 0", "optOperation0 Click",
                                             "optOperation2 Click", "optOperation2 Click"}));
    EXPECT_EQ(ErrorOf([&] { check->Value(3); }), 380);
}

TEST_F(ControlsFixture, ListsAndCombos) {
    auto list = form->Add<ui::ListBox>("lstPorts");
    list->OnClick.Connect([&] { Log(*list, std::to_string(list->ListIndex())); });
    for (const char* s : {"COM1", "COM2", "COM3"})
        list->AddItem(s);
    list->ListIndex(1);
    list->ListIndex(1);
    user.Select(*list, "COM3");
    EXPECT_EQ(list->Text(), "COM3");
    // Removing the selected entry clears the selection without a click; the log below ends with
    // "lstPorts 2".
    list->RemoveItem(2);  // the selected one
    EXPECT_EQ(list->ListIndex(), -1);
    // Reading past the end gives an empty string, while a negative index is an error. Two entries
    // are left, so selecting index 2 is one too far.
    EXPECT_EQ(list->List(5), "");
    EXPECT_EQ(ErrorOf([&] { list->ListIndex(2); }), 380);
    EXPECT_EQ(ErrorOf([&] { list->List(-1); }), 381);
    EXPECT_EQ(ErrorOf([&] { list->RemoveItem(7); }), 5);
    EXPECT_EQ(log, (std::vector<std::string>{"lstPorts 1", "lstPorts 2"}));

    auto sorted = form->Add<ui::ListBox>("lstSorted");
    sorted->Sorted(true);
    for (const char* s : {"b", "C", "a"})
        sorted->AddItem(s);
    // Sorting ignores case: by character code "C" would come before "a". NewIndex is 0 because
    // "a", added last, went to the front.
    EXPECT_EQ(sorted->List(0) + sorted->List(1) + sorted->List(2), "abC");
    EXPECT_EQ(sorted->NewIndex(), 0);

    auto combo = form->Add<ui::ComboBox>("cboBaud");
    combo->OnChange.Connect([&] { Log(*combo, "Change " + combo->Text()); });
    combo->OnClick.Connect([&] { Log(*combo, "Click " + combo->Text()); });
    for (const char* s : {"9600", "19200"})
        combo->AddItem(s);
    log.clear();
    // Setting the text selects the matching entry but logs a change and no click.
    combo->Text("19200");  // selects the entry of that text
    EXPECT_EQ(combo->ListIndex(), 1);
    // The character is appended, giving "192000", which matches no entry, so the selection is
    // lost. Selecting entry 0 afterwards logs a click and no change.
    user.Type(*combo, "0");
    EXPECT_EQ(combo->ListIndex(), -1);
    user.Select(*combo, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"cboBaud Change 19200", "cboBaud Change 192000",
                                             "cboBaud Click 9600"}));
    combo->Style(ui::ComboStyle::DropDownList);
    EXPECT_EQ(ErrorOf([&] { combo->Text("300"); }), 383);
    EXPECT_THROW(user.Type(*combo, "1"), std::logic_error);
}

TEST_F(ControlsFixture, TypingUpDownAndLabels) {
    auto text = form->Add<ui::TextBox>("txtAddress");
    auto updown = form->Add<ui::UpDown>("updAddress");
    updown->BuddyControl(text);
    updown->Max(30);
    text->OnChange.Connect([&] { Log(*text, text->Text()); });
    text->OnKeyPress.Connect([](int& key) {
        if (key < '0' || key > '9')
            key = 0;  // digits only
    });
    // The handler sets key to 0 for "x", so just "1" and "12" reach the log.
    user.Type(*text, "1x2");
    EXPECT_EQ(text->Text(), "12");
    // The step starts from the typed 12, not from the control's own value, and writes 13 back to
    // the text box.
    user.Step(*updown, true);
    EXPECT_EQ(updown->Value(), 13);  // from the buddy's number
    updown->Value(30);
    // 31 is clamped to 30, which is already the value and the text, so this step adds nothing to
    // the log.
    user.Step(*updown, true);
    EXPECT_EQ(updown->Value(), 30);
    EXPECT_EQ(ErrorOf([&] { updown->Value(31); }), 380);
    text->SelStart(0);
    text->SelLength(2);
    // Both characters of "30" are selected, so the typed digit replaces them in a single change.
    user.Type(*text, "7");
    EXPECT_EQ(log, (std::vector<std::string>{"txtAddress 1", "txtAddress 12", "txtAddress 13",
                                             "txtAddress 30", "txtAddress 7"}));
    text->Locked(true);
    EXPECT_THROW(user.Type(*text, "1"), std::logic_error);
    text->Enabled(false);
    EXPECT_THROW(user.Click(*text), std::logic_error);

    auto label = form->Add<ui::Label>("lblTestLength");
    label->AutoSize(true);
    label->Caption("&Name");
    EXPECT_EQ(label->DisplayText(), "Name");
    EXPECT_EQ(label->Width(), form->TextWidth("Name"));
    // The "&" is now ordinary text, and the automatic width follows at once.
    label->UseMnemonic(false);
    EXPECT_EQ(label->Width(), form->TextWidth("&Name"));
}

TEST_F(ControlsFixture, ListViewItemsAndSelection) {
    auto lv = form->Add<ui::ListView>("lvAttributes");
    lv->View(ui::ListViewStyle::Report);
    lv->Move(0, 0, 4000, 3000);
    lv->ColumnHeaders().Add(std::nullopt, "Name", "Name", 1600);
    lv->ColumnHeaders().Add(std::nullopt, "Value", "Value");
    int itemClicks = 0;
    lv->OnItemClick.Connect([&](ui::ListItem&) { ++itemClicks; });
    ui::ListItem& first = lv->ListItems().Add(std::nullopt, "", "Description");
    first.SubItems(1, "A scope");
    first.Tag(com::Variant(42));
    ui::ListItem& second = lv->ListItems().Add(std::nullopt, "", "Prefix");
    // Two columns leave room for one sub-item, so index 1 is accepted and index 2 is refused.
    EXPECT_EQ(ErrorOf([&] { second.SubItems(2, "x"); }), 380);
    // Keys are found whatever their case, and column indexes count from 1.
    EXPECT_EQ(lv->ColumnHeaders().Item("VALUE").Index(), 2);

    // Selecting in code raises no item click; the user's click below does.
    second.Selected(true);
    EXPECT_EQ(itemClicks, 0);
    user.Click(first);
    EXPECT_EQ(itemClicks, 1);
    EXPECT_EQ(lv->SelectedItem()->Tag().ToInt32(), 42);
    user.RightClick(second);  // the list selects what is under the pointer
    EXPECT_EQ(lv->SelectedItem(), &second);
    EXPECT_EQ(itemClicks, 1);
    // PointOf and HitTest must agree, since gestures on items take their coordinates from PointOf.
    const auto [x, y] = lv->PointOf(first);
    EXPECT_EQ(lv->HitTest(x, y), &first);
    lv->ListItems().Clear();
    EXPECT_EQ(lv->SelectedItem(), nullptr);
}

TEST(Captions, AccessKeysAndLiteralText) {
    // A key of 0 means no access key. A doubled "&" shows one "&" and sets no key, a trailing one
    // stays as it is, and keys are reported in upper case.
    const struct {
        const char* caption;
        const char* shown;
        char key;
    } rows[] = {
        {"&Add", "Add", 'A'},        {"D&etach", "Detach", 'E'}, {"Save && Exit", "Save & Exit", 0},
        {"A&&B &Cd", "A&B Cd", 'C'}, {"plain", "plain", 0},      {"trailing&", "trailing&", 0},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(ui::StripAccessKeys(r.caption), r.shown) << r.caption;
        EXPECT_EQ(ui::AccessKeyOf(r.caption), r.key) << r.caption;
    }
    // LiteralCaption protects the "&", so stripping the access keys gives back the original text.
    EXPECT_EQ(ui::StripAccessKeys(ui::LiteralCaption("VInstr->A&B")), "VInstr->A&B");
}

TEST(RichText, PlainTextOfRtf) {
    // The font and colour tables and the group marked with \* add no text. The space after a
    // control word belongs to that word, \par becomes a line break, and \'e9 becomes the single
    // byte 0xE9.
    EXPECT_EQ(ui::PlainTextOfRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0;}"
                                 "\\f0 Select the \\b driver\\b0.\\par Then\\tab Next \\{x\\}"
                                 "\\'e9{\\*\\generator hidden;}}"),
              "Select the driver.\r\nThen\tNext {x}\xe9");
    EXPECT_EQ(ui::PlainTextOfRtf("not rtf"), "not rtf");
    ui::RichTextBox box;
    // Braces and backslashes must survive although RTF gives them a meaning; the line feed comes
    // back as CR LF.
    box.Text("a{b}\\c\nd");
    EXPECT_EQ(box.Text(), "a{b}\\c\r\nd");
}

}  // namespace
