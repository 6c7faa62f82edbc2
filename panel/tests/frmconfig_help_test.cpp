/*
 * Drives the configuration panel's help through its real window: the help file chosen at start,
 * the Help menu, the docked and floating instructions, and the attribute editor's Help button.
 * HelpTest finds the viewers and toolbar buttons, while the tests act through the user driver and
 * then read the topic, the history or the message boxes. The instructions follow the window's help
 * context through a timer, so a test has to advance the clock before a newly selected tab's topic
 * appears. Registry, files and command line must be prepared before the window is shown, because
 * the start already picks the help file from them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowTesting.h"
#include "com/Dispatch.h"
#include "help/HelpEngines.h"
#include "help/HelpViewer.h"
#include "panel/CHelp.h"
#include "panel/clsHistory.h"
#include "panel/formHelp.h"
#include "panel/moduleInstCnfg.h"
#include "ui/CommandButton.h"
#include "ui/Constants.h"
#include "ui/Frame.h"
#include "ui/ListView.h"
#include "ui/MessageBox.h"
#include "ui/Timer.h"
#include "ui/Toolbar.h"
#include "ui/TreeView.h"

namespace {

using window_testing::WindowMachine;

// The tests compare this and the next text with a box's whole prompt, so wording, spelling and
// spacing must match the program's text character for character.
constexpr const char* k5002 =
    "Online help system failed to initialize. You will not have access to online help during "
    "this session.  Reinstall the Tolvaner I/O Layer to resolve this problem.";
constexpr const char* k5011 =
    "An error ocurred while trying to access online help system. You will not have access to "
    "online help during this session. Reinstall the Tolvaner I/O Layer to resolve this problem.";

// Deleting the class registration is how these tests make a machine count as one without HTML
// Help. It has to happen before the window is shown, since the help type is settled at start.
void RemoveHtmlHelp() {
    win::RegDeleteTree(win::HKEY_CLASSES_ROOT, std::string("CLSID\\") + help::kHtmlHelpClassId);
}

// The panel's help file under another folder, named for it under the HTML Help or Help key.
void HelpFolder(WindowMachine& machine, const std::string& file, const std::string& content) {
    machine.WriteFile("drives/c/Help/" + file, content);
    // The length is tested first because size() is unsigned: for a three-letter name, 3 - 4 would
    // wrap to a huge position and substr would throw. "TVCfgLib.hlp" ends in ".hlp" and goes under
    // Help; "TVCfgLib.chm" goes under HTML Help. The comparison is case-sensitive.
    const std::string key =
        file.size() > 4 && file.substr(file.size() - 4) == ".hlp" ? "Help" : "HTML Help";
    // Registry text needs backslashes doubled inside a quoted value but single in a key path. The
    // four in this literal therefore reach the importer as two and are stored as the one in
    // C:\Help.
    EXPECT_TRUE(
        win::ImportRegText("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\" + key +
                           "]\n\"" + file + "\"=\"C:\\\\Help\"\n"));
}

// The panel's own help file, found through the macro PANEL_HELP_FILE. One test cuts these bytes in
// half to get a damaged file.
std::string HelpFileBytes() {
    return testing_support::ReadAll(PANEL_HELP_FILE);
}

struct HelpTest : window_testing::WindowFixture<> {
    // Help windows belong to the application and not to the panel's window, so one left open could
    // be found by a later test's FindForm. This body runs before the base fixture is torn down,
    // while its machine still exists.
    ~HelpTest() override { help::HtmlHelp(0, "", help::HH_CLOSE_ALL); }

    // The topic the viewer control shows, late-bound as the window reads it.
    static std::string TopicOf(ui::Control& viewer) {
        // Before any topic has been shown this yields an empty string, which the tests use as the
        // sign that the timer has not ticked yet.
        return com::Invoke(viewer.Object(), "TopicURL", com::InvokeKind::PropertyGet).ToString();
    }
    std::string DockedTopic() const { return TopicOf(*window->Get<ui::Control>("HelpXtender1")); }
    std::string FloatingTopic() const {
        return TopicOf(*window->FloatingInstructions()->Get<ui::Control>("HelpXtender1"));
    }
    // The toolbar's name decides which form is searched: "tbHelpNavigation" is on the floating
    // window, other names are looked up on the main one. The cast gives both branches of the
    // conditional the common type ui::Form, which two different form classes would not have by
    // themselves.
    ui::ToolbarButton& Button(const std::string& toolbar, const std::string& key) {
        ui::Form& form = toolbar == "tbHelpNavigation"
                             ? static_cast<ui::Form&>(*window->FloatingInstructions())
                             : *window;
        return form.Get<ui::Toolbar>(toolbar)->Buttons().Item(key);
    }
    // Clicks the tab as a user would, so the window's own handling runs and moves the help
    // context; the topic itself waits for the timer.
    void SelectTab(const std::string& key) {
        user.Click(window->Get<ui::TabStrip>("TabStrip1")->Tabs().Item(key));
    }
};

// Each row combines the switches, the presence of HTML Help and a possible .hlp file. With both
// switches given, the .hlp file is used if it is there and set-up fails if it is not. A lone
// /htmlhelp wins even where HTML Help is not installed, and a word without "/" or "-" is not taken
// as a switch.
TEST(HelpSetUp, ChoosesTheFileByTheSwitchesAndTheMachine) {
    const struct {
        const char* name;
        std::string commandLine;
        bool htmlInstalled;
        const char* hlpFile;   // a .hlp file in the Help key's folder, or none
        const char* helpFile;  // the program's help file name; empty: set-up failed
        std::int32_t type;
        bool viewer;
    } rows[] = {
        {"installed", "", true, nullptr, "TVCfgLib.chm", 2, true},
        {"both switches", "/HTMLHELP -winhelp", true, nullptr, "", 0, false},
        {"both switches, .hlp there", "-HtmlHelp /WINHELP", true, "TVCfgLib.hlp", "TVCfgLib.hlp", 1,
         false},
        {"not installed", "", false, "TVCfgLib.hlp", "TVCfgLib.hlp", 1, false},
        {"not installed, no .hlp", "", false, nullptr, "", 0, false},
        {"HTML Help switch", "/htmlhelp", false, nullptr, "TVCfgLib.chm", 2, true},
        {"switch without its prefix", "winhelp", true, nullptr, "TVCfgLib.chm", 2, true},
    };
    for (const auto& r : rows) {
        // Driver and machine are made anew for each row, so the message boxes start from none and
        // a class key removed for one row is back for the next.
        testing_support::UiDriver rowUser;
        WindowMachine rowMachine;
        if (!r.htmlInstalled)
            RemoveHtmlHelp();
        if (r.hlpFile)
            HelpFolder(rowMachine, r.hlpFile, "?_\x03");
        // The command line is shared by the process and read while the window starts. It is set
        // before the window is made and emptied after Show, so it cannot influence later windows.
        panel::SetCommandLine(r.commandLine);
        auto w = std::make_shared<panel::frmConfig>();
        w->Show();
        panel::SetCommandLine("");
        EXPECT_EQ(w->HelpFile(), r.helpFile) << r.name;
        ASSERT_TRUE(w->HelpObject()) << r.name;
        EXPECT_EQ(w->EmbeddedViewer(), r.viewer) << r.name;
        // An empty expected file name stands for a failed set-up, which must produce exactly one
        // box; the other rows must produce none. Comparing whole vectors checks number and text
        // together.
        const bool failed = std::string(r.helpFile).empty();
        std::vector<std::string> prompts;
        for (const auto& box : rowUser.MessageBoxes())
            prompts.push_back(box.prompt);
        EXPECT_EQ(prompts, failed ? std::vector<std::string>{k5002} : std::vector<std::string>{})
            << r.name;
        // After a failed set-up the help object still exists, but there is no file to check, so
        // the row ends once the box, the disabled items and the hidden pane have been verified.
        if (failed) {
            EXPECT_EQ(rowUser.MessageBoxes()[0].buttons, ui::Buttons::OKOnly);
            EXPECT_EQ(rowUser.MessageBoxes()[0].helpFile, "");
            for (const char* item :
                 {"menuViewInstructions", "menuHelpContents", "menuHelpIndex", "menuHelpSearch"}) {
                EXPECT_FALSE(w->GetMenu(item).Enabled()) << r.name << " " << item;
            }
            EXPECT_FALSE(w->InstructionsShown()) << r.name;
            continue;
        }
        EXPECT_EQ(w->HelpObject()->HelpType(), r.type) << r.name;
        // The engines get the full path.
        EXPECT_EQ(w->HelpObject()->Filename(), panel::GetHelpFilePath(r.helpFile)) << r.name;
        EXPECT_EQ(w->CurrentHelpContext(), 1) << r.name;
        // Docked with the viewer; otherwise the help engine's window was asked for the
        // topic (WinHelp refuses), and the pane is hidden with the item unchecked.
        EXPECT_EQ(w->InstructionsShown(), r.viewer) << r.name;
        EXPECT_EQ(w->Get<ui::Frame>("frameInstructions")->Visible(), r.viewer) << r.name;
        EXPECT_EQ(w->GetMenu("menuViewInstructions").Checked(), r.viewer) << r.name;
        // With the viewer the value is still 0, because no time has been advanced and the timer
        // has not shown anything. Without it, context 1 was requested during the start and is
        // already recorded.
        EXPECT_EQ(w->InstructionsContextShown(), r.viewer ? 0 : 1) << r.name;
        w->Discard();
    }
}

TEST_F(HelpTest, HelpMenuShowsTheFileOr5011) {
    Open();
    for (const char* item : {"menuHelpContents", "menuHelpIndex", "menuHelpSearch"}) {
        user.Choose(MenuItem(item));
        // FindForm gives a pointer, so the assertion ends the test before a missing window could
        // be dereferenced.
        ui::Form* help = ui::App().FindForm("HtmlHelpWindow");
        ASSERT_TRUE(help) << item;
        EXPECT_TRUE(help->Visible()) << item;
    }
    EXPECT_TRUE(user.MessageBoxes().empty());

    // A help file that is not whole: every request fails with 5011, without help file.
    const std::string bytes = HelpFileBytes();
    WindowMachine broken;
    // Integer division keeps the first half, so 1001 bytes would leave 500. The name stays that of
    // the real file, which lets set-up choose it as usual.
    HelpFolder(broken, "TVCfgLib.chm", bytes.substr(0, bytes.size() / 2));
    // The old window and the open help windows go first, so that the new window starts with the
    // damaged file and nothing already loaded is reused.
    window->Discard();
    help::HtmlHelp(0, "", help::HH_CLOSE_ALL);
    Open();
    // Set-up accepts the damaged file by name; the fault shows when a menu item asks for content.
    // The count of three below therefore also proves that opening the window raised no box.
    EXPECT_EQ(window->HelpFile(), "TVCfgLib.chm");
    for (const char* item : {"menuHelpContents", "menuHelpIndex", "menuHelpSearch"})
        user.Choose(MenuItem(item));
    ASSERT_EQ(user.MessageBoxes().size(), 3u);
    for (const auto& box : user.MessageBoxes()) {
        EXPECT_EQ(box.prompt, k5011);
        EXPECT_EQ(box.title, "Tolvaner Configuration Panel");
        EXPECT_EQ(box.helpFile, "");
        EXPECT_EQ(box.context, 0);
    }
    // The docked viewer cannot show a topic of it either; the panel goes on.
    user.Advance(250);
    EXPECT_EQ(DockedTopic(), "");
}

TEST_F(HelpTest, DockedInstructionsFollowTheHelpContext) {
    // UserSettings makes the stored settings count, and ViewAll gives the window all its tabs,
    // which SelectTab needs to find them by key.
    WindowMachine::Setting("UserSettings", "True");
    WindowMachine::Setting("ViewAll", "True");
    Open();
    ASSERT_TRUE(window->InstructionsShown());
    EXPECT_TRUE(window->Get<ui::Timer>("timerContextLookup")->Running());
    EXPECT_EQ(DockedTopic(), "");
    user.Advance(250);
    EXPECT_EQ(DockedTopic(), "welcome.htm");
    EXPECT_FALSE(Button("toolInstructions", "Back").Enabled());
    SelectTab("Driver");
    // A tab's context is 2000 plus its position, and Driver is the second: 2002. The context
    // changes at once, while the viewer still shows the old topic.
    EXPECT_EQ(window->CurrentHelpContext(), 2002);
    EXPECT_EQ(DockedTopic(), "welcome.htm");  // not before the next tick
    user.Advance(250);
    EXPECT_EQ(DockedTopic(), "tab_drivers.htm");
    EXPECT_TRUE(Button("toolInstructions", "Back").Enabled());
    // A context that changes and comes back between two ticks shows nothing new.
    SelectTab("Hardware");
    SelectTab("Driver");
    user.Advance(250);
    // The timer compares contexts at its tick and finds 2002 again, the one already shown. The
    // history therefore keeps its two entries, welcome.htm and tab_drivers.htm.
    EXPECT_EQ(window->History()->Count(), 2u);
    // Back, Forward and Home move in the history.
    user.Click(Button("toolInstructions", "Back"));
    EXPECT_EQ(DockedTopic(), "welcome.htm");
    EXPECT_FALSE(Button("toolInstructions", "Back").Enabled());
    EXPECT_TRUE(Button("toolInstructions", "Forward").Enabled());
    user.Click(Button("toolInstructions", "Forward"));
    EXPECT_EQ(DockedTopic(), "tab_drivers.htm");
    EXPECT_EQ(window->History()->Count(), 2u);
    user.Click(Button("toolInstructions", "Home"));
    EXPECT_EQ(DockedTopic(), "welcome.htm");
    // Back and Forward moved between the two entries without adding any. Home appends instead,
    // giving welcome, drivers, welcome, which makes three.
    EXPECT_EQ(window->History()->Count(), 3u);
    // With the Instructions item unchecked the timer changes nothing.
    window->GetMenu("menuViewInstructions").Checked(false);
    SelectTab("Visa");
    // Four times the wait that was enough above, so an unchanged topic cannot be put down to a
    // tick that had not come yet.
    user.Advance(1000);
    EXPECT_EQ(DockedTopic(), "welcome.htm");
}

TEST_F(HelpTest, FloatAndDockRoundTrip) {
    WindowMachine::Setting("UserSettings", "True");
    WindowMachine::Setting("ViewAll", "True");
    Open();
    user.Advance(250);
    // Taken while docked, as the base for the narrowed width after floating and for the restored
    // width after docking.
    const float dockedWidth = window->Width();
    auto pane = window->Get<ui::Frame>("frameInstructions");
    auto& floating = *window->FloatingInstructions();
    EXPECT_TRUE(floating.IsLoaded());
    EXPECT_FALSE(floating.Visible());

    user.Click(Button("toolInstructions", "Float"));
    EXPECT_FALSE(window->InstructionsDocked());
    EXPECT_TRUE(window->InstructionsShown());
    EXPECT_TRUE(floating.Visible());
    EXPECT_FALSE(pane->Visible());
    // The window gives up the pane's width and one border width. With a width of 10800, a pane of
    // 3000 and a border of 60 it would become 7740. The pane is already hidden here, so it has to
    // keep its width while invisible.
    EXPECT_FLOAT_EQ(window->Width(), dockedWidth - pane->Width() - window->GetBorderWidth());
    EXPECT_TRUE(window->GetMenu("menuViewInstructions").Checked());
    // Beside the main window, with its top and height.
    EXPECT_FLOAT_EQ(floating.Left(), window->Left() + window->Width());
    EXPECT_FLOAT_EQ(floating.Top(), window->Top());
    EXPECT_FLOAT_EQ(floating.Height(), window->Height());
    EXPECT_EQ(floating.Caption(), "Configuration Panel Instructions");
    // No time has passed since the click, so floating itself carries the current topic over to the
    // other viewer.
    EXPECT_EQ(FloatingTopic(), "welcome.htm");
    SelectTab("Class");
    user.Advance(250);
    EXPECT_EQ(FloatingTopic(), "tab_classes.htm");
    EXPECT_TRUE(Button("tbHelpNavigation", "Back").Enabled());
    user.Click(Button("tbHelpNavigation", "Back"));
    // The entry reached by Back was made while the pane was docked: one history serves both
    // viewers and survives the move.
    EXPECT_EQ(FloatingTopic(), "welcome.htm");

    user.Click(Button("tbHelpNavigation", "Dock"));
    EXPECT_TRUE(window->InstructionsDocked());
    EXPECT_TRUE(window->InstructionsShown());
    EXPECT_FALSE(floating.Visible());
    EXPECT_TRUE(pane->Visible());
    EXPECT_FLOAT_EQ(window->Width(), dockedWidth);
    // Docking checks the Instructions item again, so the pane goes on following.
    EXPECT_TRUE(window->GetMenu("menuViewInstructions").Checked());
    SelectTab("Visa");
    user.Advance(250);
    EXPECT_EQ(DockedTopic(), "tab_visa.htm");

    // Neither floats nor docks but in the normal window state.
    window->WindowState(ui::WindowState::Maximized);
    user.Click(Button("toolInstructions", "Float"));
    EXPECT_TRUE(window->InstructionsDocked());
    EXPECT_FALSE(floating.Visible());
    window->WindowState(ui::WindowState::Normal);
    // Had the click on Float taken effect while maximised, the restored width would now be
    // narrower.
    EXPECT_FLOAT_EQ(window->Width(), dockedWidth);
}

TEST_F(HelpTest, ClosingTheFloatingWindowUnchecksTheInstructions) {
    Open();
    user.Advance(250);
    user.Click(Button("toolInstructions", "Float"));
    auto& floating = *window->FloatingInstructions();
    ASSERT_TRUE(floating.Visible());
    ASSERT_TRUE(user.Close(floating));
    // The reference is used after the close and again when the window reopens, so unloading must
    // leave the form object itself alive.
    EXPECT_FALSE(floating.IsLoaded());
    EXPECT_FALSE(window->GetMenu("menuViewInstructions").Checked());
    EXPECT_FALSE(window->InstructionsShown());
    // Opened again, it starts with an empty history.
    window->GetMenu("menuViewInstructions").Checked(true);
    window->OpenInstructions();
    ASSERT_TRUE(floating.Visible());
    // The clock has not been advanced since reopening, so OpenInstructions itself shows the
    // current topic and makes this first entry. With a single entry, neither Back nor Forward has
    // anywhere to go.
    EXPECT_EQ(window->History()->Count(), 1u);
    EXPECT_FALSE(Button("tbHelpNavigation", "Back").Enabled());
    EXPECT_FALSE(Button("tbHelpNavigation", "Forward").Enabled());
    // The main window's close unloads it.
    ASSERT_TRUE(user.Close(*window));
    EXPECT_FALSE(floating.IsLoaded());
    // The item was checked again before the main window closed, and it is that state which is
    // stored.
    EXPECT_EQ(WindowMachine::Setting("ViewInstructions"), "True");
}

// WinHelp in use: the help engine's window is asked for each new context; a context it
// could not show counts as shown.
TEST_F(HelpTest, WithWinHelpTheTimerAsksTheEngine) {
    // Stands in for both engines, notes the contexts asked for and answers 0 to each call, so that
    // no request counts as shown by the engine.
    struct Recording : help::HelpEngines {
        std::vector<std::uint32_t> contexts;
        std::int32_t WinHelp(std::int32_t, const std::string&, std::uint32_t command,
                             const help::HelpData& data) override {
            // Other commands are left out of the list. The context must arrive as an unsigned
            // 32-bit value, since std::get throws for another type.
            if (command == help::HELP_CONTEXT)
                contexts.push_back(std::get<std::uint32_t>(data));
            return 0;
        }
        std::int32_t HtmlHelp(std::int32_t, const std::string&, std::uint32_t,
                              const help::HelpData&) override {
            return 0;
        }
    };
    auto engines = std::make_shared<Recording>();
    // Installed before Open because the first request is made during the start and would otherwise
    // be missed.
    help::SetEngines(engines);
    RemoveHtmlHelp();
    HelpFolder(machine, "TVCfgLib.hlp", "?_\x03");
    WindowMachine::Setting("UserSettings", "True");
    WindowMachine::Setting("ViewAll", "True");
    Open();
    EXPECT_EQ(window->HelpObject()->HelpType(), 1);
    EXPECT_EQ(engines->contexts, (std::vector<std::uint32_t>{1}));
    EXPECT_FALSE(window->GetMenu("menuViewInstructions").Checked());
    // The refused request at start left the item unchecked, and the timer does nothing in that
    // state, so the test checks it by hand.
    window->GetMenu("menuViewInstructions").Checked(true);
    SelectTab("Driver");
    user.Advance(250);
    user.Advance(250);
    SelectTab("Hardware");
    user.Advance(250);
    // 1 comes from the start, 2002 from Driver and 2004 from Hardware, the fourth tab. Driver had
    // two waits but appears once, since a refused context is not asked for again.
    EXPECT_EQ(engines->contexts, (std::vector<std::uint32_t>{1, 2002, 2004}));
    // The engines are shared by the process, so the recorder must not stay in place for later
    // tests.
    help::SetEngines(nullptr);
}

// The attribute editor's Help shows the topic of the edited key's context, while the
// editor stays open.
TEST_F(HelpTest, AttributeEditorHelpShowsTheKeysTopic) {
    Open();
    auto tree = window->Get<ui::TreeView>("tvTree");
    ASSERT_FALSE(tree->Nodes().Roots().empty());
    ui::Node* instrument = tree->Nodes().Roots()[0]->Child();
    ASSERT_TRUE(instrument);
    user.Click(*instrument);
    auto list = window->Get<ui::ListView>("lvAttributes");
    ASSERT_GT(list->ListItems().Count(), 0);
    ASSERT_EQ(list->ListItems().Item(1).Text(), "Description");
    std::string shown;
    bool stillOpen = false;
    // The handler must be registered before the double click, because the modal editor runs inside
    // that call. It ends with Cancel to close the editor; until then the double click would not
    // return.
    user.OnModal([&](ui::Form& editor) {
        user.Click(*editor.Get<ui::CommandButton>("cmdHelp"));
        // Read before Cancel, while it can still tell whether Help closed the editor.
        stillOpen = editor.Visible();
        // Without a help window, shown stays empty and the check at the end fails, instead of a
        // null pointer being used here.
        if (ui::Form* help = ui::App().FindForm("HtmlHelpWindow"))
            shown = TopicOf(*help->Get<ui::Control>("viewer"));
        user.Click(*editor.Get<ui::CommandButton>("cmdCancel"));
    });
    user.DoubleClick(list->ListItems().Item(1));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(shown, "attr_instrument_description.htm");
}

}  // namespace
