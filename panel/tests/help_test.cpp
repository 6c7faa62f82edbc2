/*
 * Checks the panel's help: which engine a help file gets, which commands each request sends, and
 * how the topic history moves. No real help viewer opens, because a recorder is put in place of
 * the engines, keeps each call and returns scripted answers. The command tests need a test machine
 * first, since whether HTML Help is installed is read from its registry. The history tests need
 * neither and replay short lists of steps on a new object.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "help/HelpEngines.h"
#include "panel/CHelp.h"
#include "panel/clsHistory.h"
#include "panel/modHelp.h"
#include "testing/TestMachine.h"
#include "win/Registry.h"

namespace {

using help::HelpData;

// Records every engine call and answers from a script (1 when it runs out).
struct RecordingEngines : help::HelpEngines {
    // One engine call with its arguments. The defaulted comparison covers each field, so a row can
    // compare its whole list of calls at once, order and number included.
    struct Call {
        char engine;  // 'W' or 'H'
        std::int32_t owner;
        std::string file;
        std::uint32_t command;
        HelpData data;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    // Used from the front, one for each call. With {1, 0} the first call succeeds, the second
    // fails, and a third would get 1 again.
    std::deque<std::int32_t> answers;

    std::int32_t Answer() {
        if (answers.empty())
            return 1;
        const std::int32_t a = answers.front();
        answers.pop_front();
        return a;
    }
    std::int32_t WinHelp(std::int32_t owner, const std::string& file, std::uint32_t command,
                         const HelpData& data) override {
        // Recorded before the answer is taken, so a call that is told to fail still appears in the
        // list.
        calls.push_back({'W', owner, file, command, data});
        return Answer();
    }
    std::int32_t HtmlHelp(std::int32_t owner, const std::string& file, std::uint32_t command,
                          const HelpData& data) override {
        calls.push_back({'H', owner, file, command, data});
        return Answer();
    }
};

// Holds the recorder in place for one scope. The destructor takes it out again even when a test
// ends early, so the next row or test does not write to it.
struct EnginesInPlace {
    std::shared_ptr<RecordingEngines> engines = std::make_shared<RecordingEngines>();
    EnginesInPlace() { help::SetEngines(engines); }
    ~EnginesInPlace() { help::SetEngines(nullptr); }
};

// Adds the class by which the panel recognizes HTML Help. Each caller creates its TestMachine
// first, so the entry belongs to that machine.
void InstallHtmlHelp() {
    ASSERT_TRUE(win::ImportRegText(
        "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}]\n"
        "@=\"HTML Help ActiveX Control\"\n"));
}

TEST(CHelp, InitHelpFileChoosesTheEngineByTheEnding) {
    // An asked type of -1 lets the ending decide: .chm in either letter case gives 2, everything
    // else here gives 1. Any other asked type wins over the ending, so x.chm asked as 1 stays 1,
    // and 0 stays 0. The ending must be the last four characters, which is why x.chmx gives 1.
    const struct {
        const char* file;
        std::int32_t asked;
        std::int32_t type;
    } rows[] = {
        {"C:\\Help\\TVCfgLib.chm", -1, 2},
        {"TVCfgLib.CHM", -1, 2},
        {"TVCfgLib.hlp", -1, 1},
        {"chm", -1, 1},  // shorter than the ending
        {".chm", -1, 2},
        {"x.chmx", -1, 1},
        {"", -1, 1},
        {"x.chm", 1, 1},
        {"x.hlp", 2, 2},
        {"x.chm", 0, 0},
    };
    for (const auto& r : rows) {
        panel::CHelp object;
        // The owner 7 is an arbitrary handle. It only has to come back unchanged from hWndOwner.
        EXPECT_EQ(object.InitHelpFile(7, r.file, r.asked), r.type) << r.file << " " << r.asked;
        EXPECT_EQ(object.HelpType(), r.type);
        EXPECT_EQ(object.Filename(), r.file);
        EXPECT_EQ(object.hWndOwner(), 7);
    }
}

TEST(CHelp, EachRequestSendsTheEnginesCommands) {
    using Call = RecordingEngines::Call;
    // The ending names neither engine, and each row passes its type explicitly, so the engine used
    // depends on the row alone.
    const std::string file = "C:\\Help\\TVCfgLib.x";
    const HelpData none;
    // Comes from the panel's own function, so the search row checks that the query is passed on as
    // built. The values in it have their own test below.
    const HelpData query = panel::NewFtsQuery();
    // Names the CHelp method that the switch below calls for a row.
    enum Member { Contents, Index, Search, Topics, Context, Close };
    // The result is the answer of the last engine call made. In the first row the answers 1, 1, 9
    // go to three WinHelp calls, so the method returns 9. A 0 ends the sequence: with {1, 0} the
    // third call is not made and the result is 0. Closing passes an empty file name.
    const struct {
        const char* name;
        std::int32_t type;
        bool htmlInstalled;
        Member member;
        std::deque<std::int32_t> answers;
        std::vector<Call> calls;
        std::int32_t result;
    } rows[] = {
        {"WinHelp contents",
         1,
         true,
         Contents,
         {1, 1, 9},
         {{'W', 7, file, 3, none},
          {'W', 7, file, 0x102, std::string("Contents()")},
          {'W', 7, file, 11, none}},
         9},
        // A file WinHelp cannot open: the macro and the finder are not tried.
        {"WinHelp contents failing", 1, true, Contents, {0}, {{'W', 7, file, 3, none}}, 0},
        {"WinHelp macro failing",
         1,
         true,
         Contents,
         {1, 0},
         {{'W', 7, file, 3, none}, {'W', 7, file, 0x102, std::string("Contents()")}},
         0},
        {"WinHelp index",
         1,
         false,
         Index,
         {},
         {{'W', 7, file, 3, none},
          {'W', 7, file, 0x102, std::string("Search()")},
          {'W', 7, file, 11, none}},
         1},
        {"WinHelp search",
         1,
         false,
         Search,
         {},
         {{'W', 7, file, 3, none},
          {'W', 7, file, 0x102, std::string("Find()")},
          {'W', 7, file, 11, none}},
         1},
        {"WinHelp topics", 1, false, Topics, {4}, {{'W', 7, file, 11, none}}, 4},
        {"WinHelp context", 1, false, Context, {}, {{'W', 7, file, 1, std::uint32_t{36}}}, 1},
        {"WinHelp close", 1, false, Close, {}, {{'W', 7, "", 2, none}}, 1},
        {"HTML Help contents", 2, true, Contents, {5}, {{'H', 7, file, 1, none}}, 5},
        {"HTML Help index", 2, true, Index, {}, {{'H', 7, file, 2, none}}, 1},
        {"HTML Help search", 2, true, Search, {}, {{'H', 7, file, 3, query}}, 1},
        {"HTML Help topics", 2, true, Topics, {}, {{'H', 7, file, 1, none}}, 1},
        {"HTML Help context", 2, true, Context, {0}, {{'H', 7, file, 15, std::uint32_t{36}}}, 0},
        {"HTML Help close", 2, true, Close, {}, {{'H', 7, "", 0x12, none}}, 1},
        // HTML Help missing, or no engine: nothing is called and the answer is 0.
        {"HTML Help missing", 2, false, Contents, {}, {}, 0},
        {"HTML Help missing context", 2, false, Context, {}, {}, 0},
        {"HTML Help missing close", 2, false, Close, {}, {}, 0},
        {"no engine", 0, true, Search, {}, {}, 0},
        {"no engine close", 0, true, Close, {}, {}, 0},
    };
    for (const auto& r : rows) {
        // Each row gets a new machine, so HTML Help registered for one row is not there for the
        // next.
        testing_support::TestMachine machine;
        if (r.htmlInstalled)
            InstallHtmlHelp();
        // Declared inside the loop, so each row starts with an empty list of calls and its own
        // answers.
        EnginesInPlace slot;
        slot.engines->answers = r.answers;
        panel::CHelp object;
        object.InitHelpFile(7, file, r.type);
        // No row expects -1, so a request that was not made cannot pass for one that answered 0.
        std::int32_t result = -1;
        switch (r.member) {
            case Contents:
                result = object.ShowContents();
                break;
            case Index:
                result = object.ShowIndex();
                break;
            case Search:
                result = object.ShowSearch();
                break;
            case Topics:
                result = object.ShowHelpTopics();
                break;
            case Context:
                result = object.ShowTopicByContextID(36);
                break;
            case Close:
                result = object.CloseAll();
                break;
        }
        EXPECT_EQ(result, r.result) << r.name;
        // Also proves what was not called: the rows with no engine or without HTML Help expect an
        // empty list.
        EXPECT_EQ(slot.engines->calls, r.calls) << r.name;
    }
}

TEST(CHelp, HtmlHelpIsInstalledWhenItsClassIsRegistered) {
    testing_support::TestMachine machine;
    // Asked before and after the class is registered, in the same process, so an answer remembered
    // from the first call would fail the second check.
    EXPECT_FALSE(panel::HtmlHelpInstalled());
    EXPECT_FALSE(panel::CHelp().IsHTMLHelpInstalled());
    InstallHtmlHelp();
    EXPECT_TRUE(panel::HtmlHelpInstalled());
    const help::HH_FTS_QUERY query = panel::NewFtsQuery();
    // The size that HTML Help expects: eight fields of four bytes each in the 32-bit structure
    // make 32.
    EXPECT_EQ(query.cbStruct, 32);
    // HTML Help takes -1 as its default proximity.
    EXPECT_EQ(query.iProximity, -1);
    EXPECT_TRUE(query.pszSearchQuery.empty() && query.pszWindow.empty());
    // With fExecute off, the search page opens without running a search.
    EXPECT_FALSE(query.fUniCodeStrings || query.fStemmedSearch || query.fTitleOnly ||
                 query.fExecute);
}

// Steps: a topic name adds it, "<" goes back, ">" goes forward.
TEST(clsHistory, BackForwardAndAdding) {
    // Position counts from 1 and is 0 for an empty history. In the row that ends with D, two steps
    // back go from position 3 to 1, D then replaces B and C, and the position becomes 2. A new
    // topic is compared only with the one shown: A after A adds nothing, while A, B, A keeps three
    // entries.
    const struct {
        std::vector<std::string> steps;
        std::vector<std::string> entries;
        int position;
        // Back is possible above position 1, and forward while entries follow the position.
        bool back, forward;
        std::string lastMove;  // the topic the last < or > gave; "-" for none
    } rows[] = {
        {{}, {}, 0, false, false, ""},
        {{"A", "<"}, {"A"}, 1, false, false, "-"},
        {{"A", "B", "C", "<", "<"}, {"A", "B", "C"}, 1, false, true, "A"},
        // A new topic after going back cuts the entries after the one shown.
        {{"A", "B", "C", "<", "<", "D"}, {"A", "D"}, 2, true, false, "A"},
        {{"A", "A"}, {"A"}, 1, false, false, ""},
        {{"A", "B", "A"}, {"A", "B", "A"}, 3, true, false, ""},
        {{"A", "a"}, {"A", "a"}, 2, true, false, ""},  // letter case counts
        {{"A", "B", "<", ">"}, {"A", "B"}, 2, true, false, "B"},
        {{"A", "B", "<", ">", ">"}, {"A", "B"}, 2, true, false, "-"},
        // Showing the topic moved to adds nothing: the history keeps its entries.
        {{"A", "B", "C", "<", "B"}, {"A", "B", "C"}, 2, true, true, "B"},
    };
    for (const auto& r : rows) {
        panel::clsHistory history;
        std::string lastMove;
        std::string name;
        for (const auto& step : r.steps) {
            // Collects the steps as text, so a failed check shows which row it came from.
            name += step + " ";
            if (step == "<" || step == ">") {
                auto item = step == "<" ? history.Back() : history.Forward();
                // A move past either end gives null, written as "-", and leaves the position where
                // it was.
                lastMove = item ? item->TopicURL() : "-";
            } else {
                // The file is the same for each entry, so the topic alone decides whether two
                // entries are equal.
                history.AddItem(std::make_shared<panel::clsHistoryItem>("C:\\h.chm", step));
            }
        }
        // These checks must come before the walk below, which moves the position.
        EXPECT_EQ(history.Position(), r.position) << name;
        EXPECT_EQ(history.Count(), r.entries.size()) << name;
        EXPECT_EQ(history.IsBackEnabled(), r.back) << name;
        EXPECT_EQ(history.IsForwardEnabled(), r.forward) << name;
        EXPECT_EQ(lastMove, r.lastMove) << name;
        // Walk to the start and read the entries back.
        while (history.Back()) {
        }
        std::vector<std::string> entries;
        // Forward gives only the entries after the start, so the first is added by hand. For {A,
        // D} that is A, then D from Forward, then null. An empty history adds nothing and matches
        // the empty list.
        if (history.Count() > 0) {
            entries.push_back("A");  // the first entry of every row is A
            while (auto item = history.Forward())
                entries.push_back(item->TopicURL());
        }
        EXPECT_EQ(entries, r.entries) << name;
    }
}

TEST(clsHistory, ItemsAreEqualWhenFileAndTopicAreTheSame) {
    // Both parts are compared with letter case, although Windows file names ignore it, so C:\H.CHM
    // and C:\h.chm count as different files. An item built without arguments is not equal to one
    // that has a file and a topic.
    const panel::clsHistoryItem a("C:\\h.chm", "a.htm");
    const struct {
        panel::clsHistoryItem other;
        bool equal;
    } rows[] = {
        {{"C:\\h.chm", "a.htm"}, true},
        {{"C:\\H.CHM", "a.htm"}, false},
        {{"C:\\h.chm", "A.htm"}, false},
        {{"C:\\g.chm", "a.htm"}, false},
        {{}, false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(a.IsEqual(r.other), r.equal) << r.other.CHMFile() << " " << r.other.TopicURL();
}

}  // namespace
