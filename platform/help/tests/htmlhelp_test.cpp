/*
 * Tests the HtmlHelp and WinHelp calls and the window that HtmlHelp opens. A call answers zero for
 * failure; otherwise the tests fetch the window from the application's loaded forms and look at
 * its pane, topic and controls. The window stays open between calls, so later steps build on
 * earlier ones until HH_CLOSE_ALL. The last test swaps the engines behind both calls and has to
 * put the system's back, since that slot outlives the test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HelpTesting.h"
#include "help/HelpEngines.h"
#include "help/HelpViewer.h"
#include "help/HtmlHelpWindow.h"
#include "testing/TestMachine.h"
#include "testing/UiDriver.h"
#include "ui/Application.h"
#include "ui/CommandButton.h"
#include "ui/ListBox.h"
#include "ui/TextBox.h"
#include "ui/TreeView.h"

namespace {

using namespace help;

struct HtmlHelpEngine : ::testing::Test {
    testing_support::UiDriver user;
    testing_support::TestMachine machine;
    const std::string sample = FixturePath("sample.chm");

    // The application holds a loaded form until it is unloaded, so the window would not go away
    // with the fixture. The destructor body runs while user and machine still exist.
    ~HtmlHelpEngine() override { HtmlHelp(0, "", HH_CLOSE_ALL); }

    // Looked up afresh on each call, because the window comes and goes; null when it is not
    // loaded.
    HtmlHelpWindow* Window() const {
        return dynamic_cast<HtmlHelpWindow*>(ui::App().FindForm("HtmlHelpWindow"));
    }
};

TEST_F(HtmlHelpEngine, CommandsShowTheFileInOneWindow) {
    HH_FTS_QUERY query;
    query.cbStruct = 32;
    query.pszSearchQuery = "alpha";
    query.iProximity = -1;
    // Asks for the search to run with the command, so the results can be checked after the loop
    // without a click on cmdSearch.
    query.fExecute = true;
    // The rows share one window, and the topic carries over: the index and search panes still show
    // sub/third.htm from the second row. Commands that lack their number or query answer zero and
    // leave the topic alone. The pane is not compared for rows that fail.
    const struct {
        std::uint32_t command;
        HelpData data;
        bool shown;
        HtmlHelpWindow::Pane pane;
        const char* topic;
    } rows[] = {
        {HH_DISPLAY_TOC, {}, true, HtmlHelpWindow::Contents, "start.htm"},
        {HH_HELP_CONTEXT, std::uint32_t{1005}, true, HtmlHelpWindow::Contents, "sub/third.htm"},
        {HH_DISPLAY_INDEX, {}, true, HtmlHelpWindow::Index, "sub/third.htm"},
        {HH_DISPLAY_SEARCH, query, true, HtmlHelpWindow::Search, "sub/third.htm"},
        {HH_HELP_CONTEXT, std::uint32_t{20}, true, HtmlHelpWindow::Contents, "second.htm"},
        {HH_HELP_CONTEXT, std::uint32_t{2}, false, HtmlHelpWindow::Contents, "second.htm"},
        {HH_HELP_CONTEXT, {}, false, HtmlHelpWindow::Contents, "second.htm"},
        {HH_DISPLAY_SEARCH, {}, false, HtmlHelpWindow::Contents, "second.htm"},
        {HH_DISPLAY_TOPIC, std::string("start.htm"), true, HtmlHelpWindow::Contents, "start.htm"},
        {0x7777, {}, false, HtmlHelpWindow::Contents, "start.htm"},
    };
    std::int32_t handle = 0;
    for (const auto& r : rows) {
        const std::int32_t result = HtmlHelp(1, sample, r.command, r.data);
        EXPECT_EQ(result != 0, r.shown) << r.command;
        ASSERT_TRUE(Window());
        if (result != 0) {
            // Zero until the first success; after that each successful command must answer the
            // same handle, which means the window is reused.
            EXPECT_TRUE(handle == 0 || handle == result) << "one window";
            handle = result;
            EXPECT_EQ(Window()->SelectedPane(), r.pane) << r.command;
        }
        EXPECT_TRUE(Window()->Visible());
        EXPECT_EQ(Window()->Viewer().TopicURL(), r.topic) << r.command;
    }
    EXPECT_EQ(Window()->Caption(), "Sample Help");
    // The search ran with the query's text.
    EXPECT_EQ(Window()->Get<ui::TextBox>("txtSearch")->Text(), "alpha");
    auto results = Window()->Get<ui::ListBox>("lstResults");
    ASSERT_EQ(results->ListCount(), 2);
    // List counts from 0, so this is the second hit, sub/third.htm, listed by its page title and
    // not by its file name.
    EXPECT_EQ(results->List(1), "Third <Topic>");

    // Closing needs no file and answers non-zero only if a window was open, hence the second call
    // below.
    EXPECT_NE(HtmlHelp(1, "", HH_CLOSE_ALL), 0);
    EXPECT_FALSE(Window());
    EXPECT_EQ(HtmlHelp(1, "", HH_CLOSE_ALL), 0);  // nothing to close
}

TEST_F(HtmlHelpEngine, PanesShowTheirTopics) {
    // File and topic come in one argument, parted by "::", and the slash before the topic is
    // dropped.
    ASSERT_NE(HtmlHelp(1, sample + "::/second.htm", HH_DISPLAY_TOPIC), 0);
    // The reference stays good because the later calls reuse this window and nothing closes it
    // before the fixture ends.
    HtmlHelpWindow& window = *Window();
    EXPECT_EQ(window.Viewer().TopicURL(), "second.htm");
    auto tree = window.Get<ui::TreeView>("tvContents");
    // Nodes count from 1 in contents order: 2 is Second Topic, 3 the heading "More & more" and 4
    // the topic below it.
    ASSERT_EQ(tree->Nodes().Count(), 4);
    EXPECT_EQ(tree->Nodes().Item(4).FullPath(), "More & more\\Third Topic");
    EXPECT_EQ(tree->SelectedItem(), &tree->Nodes().Item(2));  // follows the topic shown
    // Node 4 is a child of node 3, so the parent is toggled before the child is clicked.
    user.Toggle(tree->Nodes().Item(3));
    user.Click(tree->Nodes().Item(4));
    EXPECT_EQ(window.Viewer().TopicURL(), "sub/third.htm");
    user.Click(tree->Nodes().Item(3));  // a heading without a topic
    EXPECT_EQ(window.Viewer().TopicURL(), "sub/third.htm");

    ASSERT_NE(HtmlHelp(1, sample, HH_DISPLAY_INDEX), 0);
    auto index = window.Get<ui::ListBox>("lstIndex");
    EXPECT_EQ(index->ListCount(), 3);
    EXPECT_TRUE(window.Get<ui::TextBox>("txtKeyword")->Visible());
    EXPECT_FALSE(tree->Visible());
    // Typing moves to the entry that begins with the text, without regard to case: among alpha,
    // beta and gamma, "Be" gives index 1, counted from 0. Its topic is shown without a click.
    user.Type(*window.Get<ui::TextBox>("txtKeyword"), "Be");
    EXPECT_EQ(index->ListIndex(), 1);
    EXPECT_EQ(window.Viewer().TopicURL(), "second.htm");
    user.Select(*index, "alpha");
    EXPECT_EQ(window.Viewer().TopicURL(), "start.htm");

    // A query left at its defaults opens the pane with no results; the search runs once cmdSearch
    // is clicked.
    HH_FTS_QUERY query;
    ASSERT_NE(HtmlHelp(1, sample, HH_DISPLAY_SEARCH, query), 0);
    EXPECT_EQ(window.Get<ui::ListBox>("lstResults")->ListCount(), 0);
    user.Type(*window.Get<ui::TextBox>("txtSearch"), "gamma");
    user.Click(*window.Get<ui::CommandButton>("cmdSearch"));
    auto results = window.Get<ui::ListBox>("lstResults");
    ASSERT_EQ(results->ListCount(), 1);
    user.Select(*results, 0);
    EXPECT_EQ(window.Viewer().TopicURL(), "sub/third.htm");
}

TEST_F(HtmlHelpEngine, FilesThatCannotBeShownAnswerZero) {
    const std::string bytes = testing_support::ReadAll(sample);
    // A third of the file keeps the header, so this file gets past the signature check that
    // text.chm fails.
    const auto truncated =
        machine.WriteFile("help/truncated.chm", bytes.substr(0, bytes.size() / 3));
    const auto text = machine.WriteFile("help/text.chm", "not a help file");
    // This is where C:\Help\copy.chm leads: drive C: is the folder drives/c. COPY.CHM must find
    // the same file.
    machine.WriteFile("drives/c/Help/copy.chm", bytes);
    const struct {
        std::string file;
        bool shown;
    } rows[] = {
        {FixturePath("missing.chm"), false},
        {truncated.string(), false},
        {text.string(), false},
        {"", false},
        {"C:\\Help\\copy.chm", true},  // Windows-form paths name the machine folder's drives
        {"C:\\Help\\COPY.CHM", true},
    };
    for (const auto& r : rows) {
        // Context number 1 is mapped in the sample and its copy, so a zero answer can only come
        // from the file, not from the command's data.
        for (std::uint32_t command : {HH_DISPLAY_TOC, HH_DISPLAY_INDEX, HH_HELP_CONTEXT}) {
            const HelpData data =
                command == HH_HELP_CONTEXT ? HelpData(std::uint32_t{1}) : HelpData();
            EXPECT_EQ(HtmlHelp(1, r.file, command, data) != 0, r.shown) << r.file << " " << command;
        }
    }
}

TEST_F(HtmlHelpEngine, WinHelpAnswersZeroToEveryCommand) {
    // The file exists under the path passed below, so the zero answers do not come from a missing
    // file.
    machine.WriteFile("drives/c/Help/TVCfgLib.hlp", "?_\x03\x00");
    for (std::uint32_t command :
         {HELP_CONTENTS, HELP_COMMAND, HELP_FINDER, HELP_CONTEXT, HELP_QUIT}) {
        EXPECT_EQ(WinHelp(1, "C:\\Help\\TVCfgLib.hlp", command, std::uint32_t{1}), 0) << command;
    }
    EXPECT_FALSE(Window());
}

// Tests put engines of their own in place.
TEST(HelpEnginesSlot, TakesEnginesAndPutsTheSystemsBack) {
    // Both calls return one running count, so the first answers 1, which the system's WinHelp,
    // with its constant 0, would not.
    struct Counting : HelpEngines {
        int calls = 0;
        std::int32_t WinHelp(std::int32_t, const std::string&, std::uint32_t,
                             const HelpData&) override {
            return ++calls;
        }
        std::int32_t HtmlHelp(std::int32_t, const std::string&, std::uint32_t,
                              const HelpData&) override {
            return ++calls;
        }
    };
    auto counting = std::make_shared<Counting>();
    SetEngines(counting);
    EXPECT_EQ(WinHelp(0, "x.hlp", HELP_CONTENTS), 1);
    EXPECT_EQ(&Engines(), counting.get());
    // null puts the system's engines back. The 0 expected below confirms it, as the counting
    // engines would answer 2.
    SetEngines(nullptr);
    EXPECT_EQ(&Engines(), SystemEngines().get());
    EXPECT_EQ(WinHelp(0, "x.hlp", HELP_CONTENTS), 0);
}

}  // namespace
