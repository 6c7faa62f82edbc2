/*
 * Drives the attribute editor dialog through a simulated user and checks what it shows and what it
 * writes back, for a store key as well as for a plain name and value. KeyEdit returns only when
 * its modal dialog has closed, so where a dialog is expected the script is queued first with
 * OnModal or ThenOk, and the results are checked after the call. The scripts write into locals of
 * the test, which outlive the call. One editor object serves all calls of a test, so state left by
 * one call would show in the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "com/ComError.h"
#include "panel/frmKeyEdit.h"
#include "store/Key.h"
#include "testing/UiDriver.h"
#include "ui/Application.h"
#include "ui/ComboBox.h"
#include "ui/CommandButton.h"
#include "ui/Constants.h"
#include "ui/Label.h"
#include "ui/TextBox.h"

namespace {

using panel::frmKeyEdit;
using Mode = frmKeyEdit::EditMode;

store::TextCollection Texts(const std::vector<std::string>& texts) {
    store::TextCollection collection;
    for (const auto& text : texts)
        collection.Add(text);
    return collection;
}

// Copies the list in display order, so a comparison also catches a wrong order or a duplicate
// entry.
std::vector<std::string> Entries(const ui::ComboBox& combo) {
    std::vector<std::string> entries;
    for (int i = 0; i < combo.ListCount(); ++i)
        entries.push_back(combo.List(i));
    return entries;
}

// A key as the store types it: value types 1 to 7 come with a fixed name.
store::KeyPtr MakeKey(const std::string& line, std::int32_t valueType, bool fixedName = true) {
    auto key = std::make_shared<store::Key>(line);
    key->ValueType(valueType);
    key->FixedName(fixedName);
    // A number that the help test can recognise: the Help button must hand exactly this context to
    // the handler.
    key->context(42);
    return key;
}

// What the dialog showed when it opened.
struct Shown {
    // The value type table fills this struct by position, so a field added or moved here must be
    // added or moved in each of its rows. The caption stays empty there, because the loop compares
    // it with one fixed text.
    std::string caption;
    std::string control;              // the visible value control
    std::vector<std::string> hidden;  // value controls hidden and disabled
    // Filled only when a combo box is the visible value control; for the text box it stays empty.
    std::vector<std::string> entries;
    std::string text;  // of the visible value control
    // Read from the text box alone, so it stays false when a combo box is shown.
    bool locked = false;
    bool browse = false;
    bool nameBox = false;
    std::string name;  // name box text or label caption
    std::string focused;
};

struct KeyEditTest : ::testing::Test {
    testing_support::UiDriver user;
    // GoogleTest builds a new fixture for each test, so the editor is shared by the calls within
    // one test but not between tests.
    std::shared_ptr<frmKeyEdit> editor = std::make_shared<frmKeyEdit>();

    ui::TextBox& TxtValue(ui::Form& f) { return *f.Get<ui::TextBox>("txtValue"); }
    ui::TextBox& TxtName(ui::Form& f) { return *f.Get<ui::TextBox>("txtName"); }
    // The combo boxes share one name and differ by index: 0 is the open list, which takes typed
    // text, and 2 the closed list, also used for True and False.
    ui::ComboBox& Combo(ui::Form& f, int i) { return *f.Get<ui::ComboBox>("comboValue", i); }
    ui::CommandButton& Button(ui::Form& f, const char* name) {
        return *f.Get<ui::CommandButton>(name);
    }

    // Must run while the dialog is open, that is, from a queued script, since it reads the live
    // controls and the current focus.
    static Shown Read(ui::Form& f) {
        Shown s;
        s.caption = f.Caption();
        // An index of -1 stands for a control without one; its label is the bare name, while the
        // others become comboValue(0) and comboValue(2).
        const std::pair<const char*, int> controls[] = {
            {"txtValue", -1}, {"comboValue", 0}, {"comboValue", 2}};
        for (const auto& [name, index] : controls) {
            ui::Control* c = f.Find(name, index);
            const std::string label =
                index < 0 ? name : name + std::string("(") + std::to_string(index) + ")";
            // A control that is visible but disabled, or hidden but enabled, lands in neither
            // field. The hidden list then comes out too short and the comparison fails, so a half
            // switched control cannot pass unnoticed.
            if (c->Visible() && c->Enabled()) {
                s.control = label;
            } else if (!c->Visible() && !c->Enabled()) {
                s.hidden.push_back(label);
            }
        }
        if (s.control == "txtValue") {
            s.text = f.Get<ui::TextBox>("txtValue")->Text();
            s.locked = f.Get<ui::TextBox>("txtValue")->Locked();
        } else if (!s.control.empty()) {
            auto combo = f.Get<ui::ComboBox>("comboValue", s.control == "comboValue(0)" ? 0 : 2);
            s.entries = Entries(*combo);
            s.text = combo->Text();
        }
        s.browse = f.Find("cmdBrowse")->Visible();
        s.nameBox = f.Find("txtName")->Visible();
        // The name stands in the text box when it may be edited and in the label when it is fixed,
        // so exactly one of the two is read.
        s.name = s.nameBox ? f.Get<ui::TextBox>("txtName")->Text()
                           : f.Get<ui::Label>("labelName")->Caption();
        // Both combo boxes report the plain name comboValue here, without an index; which of them
        // is in use is told by the control field.
        if (ui::Control* focus = ui::App().FocusedControl())
            s.focused = focus->Name();
        return s;
    }

    // Runs the script in the open dialog, then presses OK.
    void ThenOk(std::function<void(ui::Form&)> script = {}) {
        // The script is captured by value because it runs later, when KeyEdit opens the dialog and
        // this function has long returned.
        user.OnModal([this, script](ui::Form& f) {
            if (script)
                script(f);
            // This click comes after the script, so a script used here must leave the dialog open
            // and in a state that OK accepts.
            user.Click(Button(f, "cmdSave"));
        });
    }
};

// One row for each value type from 1 to 7, plus variants: which control is offered, what it holds
// at first and what a bare OK does to the value.
TEST_F(KeyEditTest, OffersTheValueControlOfTheKeysValueType) {
    const auto choices = Texts({"Even", "Odd", "None"});
    const std::vector<std::string> hiddenTwo = {"comboValue(0)", "comboValue(2)"};
    const struct {
        const char* name;
        const char* line;
        std::int32_t valueType;
        bool fixedName;
        Mode mode;
        Shown shown;
        // This can differ from the value in the line. A closed list has to select something, so 7
        // becomes Even, and false, which matches neither True nor False in letter case, becomes
        // True.
        const char* afterOk;  // the value after OK with nothing touched
    } rows[] = {
        {"text",
         "Description = \"A scope\"",
         1,
         true,
         Mode::FreeText,
         {"", "txtValue", hiddenTwo, {}, "A scope", false, false, false, "Description", "txtValue"},
         "A scope"},
        {"file path",
         "ModulePath = C:\\bin\\sd.dll",
         2,
         true,
         Mode::FilePath,
         {"",
          "txtValue",
          hiddenTwo,
          {},
          "C:\\bin\\sd.dll",
          false,
          true,
          false,
          "ModulePath",
          "txtValue"},
         "C:\\bin\\sd.dll"},
        {"Boolean",
         "Cache = True",
         3,
         true,
         Mode::TrueFalse,
         {"",
          "comboValue(2)",
          {"txtValue", "comboValue(0)"},
          {"True", "False"},
          "True",
          false,
          false,
          false,
          "Cache",
          "comboValue"},
         "True"},
        {"Boolean in small letters selects the first entry",
         "Spy = false",
         3,
         true,
         Mode::TrueFalse,
         {"",
          "comboValue(2)",
          {"txtValue", "comboValue(0)"},
          {"True", "False"},
          "True",
          false,
          false,
          false,
          "Spy",
          "comboValue"},
         "True"},
        {"closed list",
         "Parity = Odd",
         4,
         true,
         Mode::ClosedList,
         {"",
          "comboValue(2)",
          {"txtValue", "comboValue(0)"},
          {"Even", "Odd", "None"},
          "Odd",
          false,
          false,
          false,
          "Parity",
          "comboValue"},
         "Odd"},
        {"closed list, value no choice",
         "Parity = 7",
         4,
         true,
         Mode::ClosedList,
         {"",
          "comboValue(2)",
          {"txtValue", "comboValue(0)"},
          {"Even", "Odd", "None"},
          "Even",
          false,
          false,
          false,
          "Parity",
          "comboValue"},
         "Even"},
        {"open list, value no choice (case counts)",
         "FlowCtrl = odd",
         5,
         true,
         Mode::OpenList,
         {"",
          "comboValue(0)",
          {"txtValue", "comboValue(2)"},
          {"Even", "Odd", "None"},
          "odd",
          false,
          false,
          false,
          "FlowCtrl",
          "comboValue"},
         "odd"},
        {"reference",
         "Driver = Driver->sd",
         6,
         true,
         Mode::FreeText,
         {"", "txtValue", hiddenTwo, {}, "Driver->sd", false, false, false, "Driver", "txtValue"},
         "Driver->sd"},
        {"derived",
         "DriverVersion = 1.2",
         7,
         true,
         Mode::FreeText,
         {"", "txtValue", hiddenTwo, {}, "1.2", true, false, false, "DriverVersion", "txtValue"},
         "1.2"},
        {"free attribute",
         "Range = 10",
         1,
         false,
         Mode::FreeText,
         {"", "txtValue", hiddenTwo, {}, "10", false, false, true, "Range", "txtValue"},
         "10"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto key = MakeKey(row.line, row.valueType, row.fixedName);
        // Taken before the dialog runs, because OK may change the key and the dirty check below
        // needs the old value.
        const std::string before = key->Value();
        Shown shown;
        ThenOk([&](ui::Form& f) { shown = Read(f); });
        // The choices go along with every row, but only value types 4 and 5 list them: the Boolean
        // rows still show True and False, and the text box rows have no entries.
        EXPECT_TRUE(editor->KeyEdit(key, &choices));
        // The mode can still be read after the dialog has closed.
        EXPECT_EQ(editor->Mode(), row.mode);
        EXPECT_EQ(shown.caption, "Attribute Editor");
        EXPECT_EQ(shown.control, row.shown.control);
        EXPECT_EQ(shown.hidden, row.shown.hidden);
        EXPECT_EQ(shown.entries, row.shown.entries);
        EXPECT_EQ(shown.text, row.shown.text);
        EXPECT_EQ(shown.locked, row.shown.locked);
        EXPECT_EQ(shown.browse, row.shown.browse);
        EXPECT_EQ(shown.nameBox, row.shown.nameBox);
        EXPECT_EQ(shown.name, row.shown.name);
        EXPECT_EQ(shown.focused, row.shown.focused);
        // With "Parity = 7" the value turns into Even and the key becomes dirty; with "FlowCtrl =
        // odd" the open list keeps odd as typed and the key stays unmarked.
        EXPECT_EQ(key->Value(), row.afterOk);
        // Only a value that OK changed marks the key.
        EXPECT_EQ(key->IsDirty(), before != row.afterOk);
        // The dialog is unloaded after each call, not just hidden, so the next row gets freshly
        // set controls.
        EXPECT_FALSE(editor->IsLoaded());
    }
}

TEST_F(KeyEditTest, TheLastChoiceEqualToTheValueIsSelected) {
    const auto key = MakeKey("Mode = b", 4);
    const auto choices = Texts({"a", "b", "c", "b"});
    int selected = -1;
    // The value b stands at indexes 1 and 3, counted from 0, and the later one wins. The start
    // value -1 makes the test fail if the script never runs.
    ThenOk([&](ui::Form& f) { selected = Combo(f, 2).ListIndex(); });
    EXPECT_TRUE(editor->KeyEdit(key, &choices));
    EXPECT_EQ(selected, 3);
    // The selected entry has the same text as the old value, so OK has nothing to write.
    EXPECT_FALSE(key->IsDirty());
}

TEST_F(KeyEditTest, ChoosingOrTypingSetsTheValue) {
    const auto choices = Texts({"9600", "19200"});
    // A choice from the closed list.
    const auto parity = MakeKey("Parity = 9600", 4);
    ThenOk([&](ui::Form& f) { user.Select(Combo(f, 2), "19200"); });
    EXPECT_TRUE(editor->KeyEdit(parity, &choices));
    EXPECT_EQ(parity->Value(), "19200");
    // Typed into the open list and confirmed with Enter.
    const auto baud = MakeKey("BaudRate = 9600", 5);
    // Enter takes the place of the OK click, so ThenOk is not used: its click would come after the
    // dialog had closed. 57600 is not among the choices, which only the open list accepts.
    user.OnModal([&](ui::Form& f) {
        Combo(f, 0).TypeText("57600");
        user.Press(f, ui::KeyCode::Return);
    });
    EXPECT_TRUE(editor->KeyEdit(baud, &choices));
    EXPECT_EQ(baud->Value(), "57600");
    EXPECT_TRUE(baud->IsDirty());
    // Typed text, OK by the mouse.
    const auto text = MakeKey("Description = old", 1);
    ThenOk([&](ui::Form& f) { user.Type(TxtValue(f), "new"); });
    // Value type 1 needs no choices, so null is allowed here; types 4 and 5 raise an error on it.
    EXPECT_TRUE(editor->KeyEdit(text, nullptr));
    EXPECT_EQ(text->Value(), "new");
}

// Name and value are both edited before each way of leaving, so a change written back too early
// would show in the key.
TEST_F(KeyEditTest, CancelEscAndTheCloseBoxChangeNothing) {
    const std::vector<std::pair<const char*, std::function<void(ui::Form&)>>> ways = {
        {"Cancel", [&](ui::Form& f) { user.Click(Button(f, "cmdCancel")); }},
        {"Esc", [&](ui::Form& f) { user.Press(f, ui::KeyCode::Escape); }},
        {"close box", [&](ui::Form& f) { EXPECT_TRUE(user.Close(f)); }},
    };
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        const auto key = MakeKey("Range = 10 ; volts", 1, false);
        // Before C++20 a lambda may not capture a structured binding, hence the copy into a
        // variable of the same name.
        user.OnModal([&, close = close](ui::Form& f) {
            user.Type(TxtName(f), "Span");
            user.Type(TxtValue(f), "20");
            close(f);
        });
        EXPECT_FALSE(editor->KeyEdit(key, nullptr));
        EXPECT_TRUE(editor->Cancelled());
        // The raw line is compared whole, since a rebuilt line would lose its comment even if name
        // and value came out the same.
        EXPECT_EQ(key->rawData(), "Range = 10 ; volts");
        EXPECT_EQ(key->Value(), "10");
        EXPECT_FALSE(key->IsDirty());
    }
    // The next call starts afresh.
    const auto key = MakeKey("Range = 10", 1);
    ThenOk();
    EXPECT_TRUE(editor->KeyEdit(key, nullptr));
    // The last call of the loop left this flag true, so it has to be reset by the next call.
    EXPECT_FALSE(editor->Cancelled());
}

// A changed name makes the editor build a new line from name and value, while an unchanged name
// only has its value replaced within the old line. The rows show what survives in each case.
TEST_F(KeyEditTest, ARenameRebuildsTheLine) {
    const struct {
        const char* name;
        const char* line;
        // An empty string is not the same as null: it replaces the selected name with nothing and
        // so clears the box.
        const char* newName;  // null: the name box is left alone
        const char* newValue;
        const char* wantName;
        const char* wantValue;
        const char* wantComment;
        bool quoted;
    } rows[] = {
        // Comment and quotes of the old line are gone.
        {"new name", "Range = \"10\" ; volts", "Span", nullptr, "Span", "10", "", false},
        {"new name and value", "Range = 10", "Span", "20", "Span", "20", "", false},
        {"case only", "Range = 10", "RANGE", nullptr, "RANGE", "10", "", false},
        // The ";" starts a comment in the rebuilt line, which keeps it, "_New" and all.
        {"value with a semicolon", "Range = 10", "Span", "a;b", "Span", "a;b", ";b_New", false},
        // No name: a line without a name that still holds the value.
        {"empty name", "Range = 10", "", nullptr, "", "10", "", false},
        {"name untouched", "Range = \"10\" ; volts", nullptr, "20", "Range", "20", "; volts", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto key = MakeKey(row.line, 1, false);
        ThenOk([&](ui::Form& f) {
            // The whole name is selected when the dialog opens: typing replaces it.
            if (row.newName)
                TxtName(f).SelText(row.newName);
            if (row.newValue)
                user.Type(TxtValue(f), row.newValue);
        });
        EXPECT_TRUE(editor->KeyEdit(key, nullptr));
        EXPECT_EQ(key->Name(), row.wantName);
        EXPECT_EQ(key->Value(), row.wantValue);
        EXPECT_EQ(key->Comment(), row.wantComment);
        // Only the row with the untouched name stays quoted: its 10 becomes 20 inside the old
        // quotes, and "; volts" stays behind it.
        EXPECT_EQ(key->Quoted(), row.quoted);
        // Holds even where the value is still 10, because a new name alone marks the key, be it
        // only a change of letter case.
        EXPECT_TRUE(key->IsDirty());
    }
}

// Each bad name would be taken apart when the line is read again: a=b would end at the equals sign
// and a;b at the comment mark. With the value 5], the name [Gain would give a line in brackets
// like a section header, also after a leading space.
TEST_F(KeyEditTest, ANameThatWouldNotReadBackKeepsTheDialogOpen) {
    editor->HelpFile("C:\\panel.chm");
    for (const char* bad : {"a=b", "a;b", "[Gain", " [Gain"}) {
        SCOPED_TRACE(bad);
        const auto key = MakeKey("Range = 10", 1, false);
        // The driver keeps the message boxes of all rows, so the count before the call shows that
        // this row added exactly one.
        const std::size_t boxes = user.MessageBoxes().size();
        // OK is pressed twice. The click inside the script is refused because of the bad name; the
        // script then corrects the name to Gain, and the click that ThenOk adds closes the dialog.
        ThenOk([&](ui::Form& f) {
            TxtName(f).SelText(bad);
            TxtValue(f).SelText("5]");
            user.Click(Button(f, "cmdSave"));
            EXPECT_TRUE(f.Visible());
            EXPECT_TRUE(TxtName(f).HasFocus());
            TxtName(f).Text("Gain");
        });
        EXPECT_TRUE(editor->KeyEdit(key, nullptr));
        ASSERT_EQ(user.MessageBoxes().size(), boxes + 1);
        const ui::MessageBoxRequest& box = user.MessageBoxes().back();
        EXPECT_EQ(box.prompt, "The name specified is an invalid IVI Resource name.");
        EXPECT_EQ(box.title, "Tolvaner Configuration Panel");
        EXPECT_EQ(box.helpFile, "C:\\panel.chm");
        EXPECT_EQ(key->Name(), "Gain");
        // The value typed before the refusal is kept, and a closing bracket does no harm once the
        // name no longer starts with an opening one.
        EXPECT_EQ(key->Value(), "5]");
    }
}

TEST_F(KeyEditTest, AFixedNameCannotChange) {
    const auto key = MakeKey("Description = x", 1);
    // Starts as true so that the check below fails if the script never runs.
    bool nameBox = true;
    ThenOk([&](ui::Form& f) {
        // The name box has to be both hidden and disabled; either one left on makes this true.
        nameBox = f.Find("txtName")->Visible() || f.Find("txtName")->Enabled();
        user.Type(TxtValue(f), "y");
    });
    // The third argument does not count for a key.
    EXPECT_TRUE(editor->KeyEdit(key, nullptr, true));
    EXPECT_FALSE(nameBox);
    EXPECT_EQ(key->Name(), "Description");
    EXPECT_EQ(key->Value(), "y");
}

// Covers the overload without a key, where name and value are the caller's variables and are
// changed in place. The kind of value held picks the control: text the text box, a bool the True
// and False list, a collection the open list.
TEST_F(KeyEditTest, APlainNameComesBackWithItsValue) {
    {
        std::string name = "VISA Resource";
        // The explicit std::string matters: a bare literal is a pointer, which converts to bool,
        // and could pick the bool alternative of the variant.
        frmKeyEdit::PlainValue value = std::string("");
        std::string label;
        ThenOk([&](ui::Form& f) {
            label = f.Get<ui::Label>("labelName")->Caption();
            user.Type(TxtValue(f), "GPIB0::3::INSTR");
        });
        // With false as third argument the name is only shown in the label; with true, as in the
        // next block, it can be typed over.
        EXPECT_TRUE(editor->KeyEdit(name, value, false));
        EXPECT_EQ(label, "VISA Resource");
        EXPECT_EQ(name, "VISA Resource");
        EXPECT_EQ(std::get<std::string>(value), "GPIB0::3::INSTR");
    }
    {
        std::string name = "Enabled";
        frmKeyEdit::PlainValue value = false;
        std::vector<std::string> entries;
        std::string shown;
        ThenOk([&](ui::Form& f) {
            entries = Entries(Combo(f, 2));
            shown = Combo(f, 2).Text();
            user.Type(TxtName(f), "On");
        });
        EXPECT_TRUE(editor->KeyEdit(name, value, true));
        EXPECT_EQ(editor->Mode(), Mode::TrueFalse);
        EXPECT_EQ(entries, (std::vector<std::string>{"True", "False"}));
        EXPECT_EQ(shown, "False");
        EXPECT_EQ(name, "On");
        // The bool comes back as text: after OK the variant holds the string False, so a caller
        // must not read it as a bool any more.
        EXPECT_EQ(std::get<std::string>(value), "False");
    }
    {
        // The first element is the value and leaves the caller's collection at once.
        std::string name = "Rate";
        frmKeyEdit::PlainValue value = Texts({"300", "110", "300"});
        std::vector<std::string> entries;
        int selected = -2;
        user.OnModal([&](ui::Form& f) {
            entries = Entries(Combo(f, 0));
            selected = Combo(f, 0).ListIndex();
            user.Click(Button(f, "cmdCancel"));
        });
        // The value 300 is taken off the front, which leaves 110 and 300 as entries; the remaining
        // 300 equals the value and is selected at index 1.
        EXPECT_FALSE(editor->KeyEdit(name, value, false));
        EXPECT_EQ(editor->Mode(), Mode::OpenList);
        EXPECT_EQ(entries, (std::vector<std::string>{"110", "300"}));
        EXPECT_EQ(selected, 1);
        ASSERT_TRUE(std::holds_alternative<store::TextCollection>(value));
        // The collection stays one shorter even though the dialog was cancelled, so a caller that
        // needs all three elements must keep a copy.
        EXPECT_EQ(std::get<store::TextCollection>(value).Count(), 2);
        EXPECT_EQ(name, "Rate");
    }
}

TEST_F(KeyEditTest, BadArgumentsRaiseBeforeTheDialogOpens) {
    const auto raised = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const com::ComError& e) {
            return e;
        }
        return com::ComError(0, "", "nothing raised");
    };
    editor->HelpFile("C:\\panel.chm");
    const auto empty = Texts({});
    const auto open = MakeKey("BaudRate = 9600", 5);
    const auto closed = MakeKey("Parity = Odd", 4);
    std::string name = "n";
    // A collection needs at least one element, because the first one serves as the value.
    frmKeyEdit::PlainValue emptyList = Texts({});
    const struct {
        const char* name;
        std::function<void()> call;
        const char* description;
    } rows[] = {
        {"no key", [&] { editor->KeyEdit(nullptr, nullptr); }, "First parameter has illegal type."},
        {"open list without choices", [&] { editor->KeyEdit(open, nullptr); },
         "Second parameter has illegal type."},
        {"closed list without choices", [&] { editor->KeyEdit(closed, &empty); },
         "Second parameter has illegal type."},
        {"empty collection", [&] { editor->KeyEdit(name, emptyList, false); },
         "Second parameter has illegal type."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const com::ComError e = raised(row.call);
        // The four calls share number, source, help file and help context; only the description
        // tells which argument was refused.
        EXPECT_EQ(e.Number(), com::Hr(0x80040200));
        EXPECT_EQ(e.Source(), "frmKeyEdit.KeyEdit method");
        EXPECT_EQ(e.Description(), row.description);
        EXPECT_EQ(e.HelpFile(), "C:\\panel.chm");
        EXPECT_EQ(e.HelpContext(), 1);
    }
    // No script was queued, and no form was opened: the arguments are checked before anything is
    // shown.
    EXPECT_TRUE(user.ModalForms().empty());
    EXPECT_EQ(open->Value(), "9600");
    EXPECT_FALSE(open->IsDirty());
}

TEST_F(KeyEditTest, HelpShowsTheKeysTopicAndKeepsTheDialogOpen) {
    std::vector<std::int32_t> topics;
    editor->HelpHandler([&](std::int32_t context) { topics.push_back(context); });
    const auto key = MakeKey("Cache = True", 3);
    ThenOk([&](ui::Form& f) {
        user.Click(Button(f, "cmdHelp"));
        EXPECT_TRUE(f.Visible());
    });
    EXPECT_TRUE(editor->KeyEdit(key, nullptr));
    // 42 is the context that MakeKey gave the key.
    EXPECT_EQ(topics, std::vector<std::int32_t>{42});
    // A plain name has no topic.
    std::string name = "n";
    frmKeyEdit::PlainValue value = std::string("v");
    ThenOk([&](ui::Form& f) { user.Click(Button(f, "cmdHelp")); });
    EXPECT_TRUE(editor->KeyEdit(name, value, false));
    // Still one entry: the second click on Help did not reach the handler.
    EXPECT_EQ(topics.size(), 1u);
}

TEST_F(KeyEditTest, AFilePathCanBePickedInTheFileDialog) {
    const auto key = MakeKey("ModulePath = C:\\VXIPNP\\bin\\sd.dll", 2);
    // The answers are used in order: the first file dialog is cancelled and must leave the text
    // alone, the second one returns sd2.dll.
    user.AnswerFileDialog(std::nullopt);
    user.AnswerFileDialog("C:\\VXIPNP\\bin\\sd2.dll");
    std::vector<std::string> texts;
    ThenOk([&](ui::Form& f) {
        user.Click(Button(f, "cmdBrowse"));
        texts.push_back(TxtValue(f).Text());
        user.Click(Button(f, "cmdBrowse"));
        texts.push_back(TxtValue(f).Text());
    });
    EXPECT_TRUE(editor->KeyEdit(key, nullptr));
    EXPECT_EQ(texts,
              (std::vector<std::string>{"C:\\VXIPNP\\bin\\sd.dll", "C:\\VXIPNP\\bin\\sd2.dll"}));
    ASSERT_EQ(user.FileDialogs().size(), 2u);
    EXPECT_FALSE(user.FileDialogs()[0].save);
    // The dialog starts from the path in the text box. Its folder is passed separately, without
    // the backslash at the end.
    EXPECT_EQ(user.FileDialogs()[0].fileName, "C:\\VXIPNP\\bin\\sd.dll");
    EXPECT_EQ(user.FileDialogs()[0].initDir, "C:\\VXIPNP\\bin");
    // The picked path only fills the text box; it reaches the key through OK.
    EXPECT_EQ(key->Value(), "C:\\VXIPNP\\bin\\sd2.dll");
}

}  // namespace
