/*
 * Drives the help viewer control by its own methods, by late-bound calls and by creation from its
 * ProgID. The fixture counts NavComplete events, which tells a finished navigation from a failed
 * one. The viewer keeps its file and topic between calls, and an empty or omitted file means the
 * one already shown, so the order of calls and table rows matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HelpTesting.h"
#include "com/Activation.h"
#include "com/ComError.h"
#include "com/Dispatch.h"
#include "help/HelpEngines.h"
#include "help/HelpViewer.h"
#include "testing/TestMachine.h"
#include "testing/UiDriver.h"
#include "win/Paths.h"
#include "win/Registry.h"

namespace {

using help::HelpViewer;

struct Viewer : ::testing::Test {
    // Declared first, so it is in place before the viewer is made and is destroyed after the
    // fixture lets go of the viewer.
    testing_support::UiDriver user;
    std::shared_ptr<HelpViewer> viewer = std::make_shared<HelpViewer>();
    std::vector<std::string> shown;  // CHMFile::TopicURL at each NavComplete
    const std::string sample = FixturePath("sample.chm");

    Viewer() {
        // The handler reads the viewer during the event, so an entry holds what a listener sees at
        // that moment.
        viewer->OnNavComplete.Connect(
            [this] { shown.push_back(viewer->CHMFile() + "::" + viewer->TopicURL()); });
    }
};

TEST_F(Viewer, ShowsTopicsByAddressAndByMapNumber) {
    const struct {
        const char* call;  // "topic" or "map"
        std::string argument;
        std::string file;
        std::string topic;  // expected TopicURL; empty: the call raises
    } rows[] = {
        {"map", "1", sample, "start.htm"},
        {"topic", "sub/third.htm", "", "sub/third.htm"},  // in the file shown
        {"map", "20", "", "second.htm"},
        {"map", "1005", sample, "sub/third.htm"},
        {"topic", "sub\\third.htm#anchor", sample, "sub/third.htm"},
        {"map", "2", "", ""},                                 // not mapped
        {"topic", "missing.htm", "", ""},                     // no such topic
        {"topic", "start.htm", FixturePath("none.chm"), ""},  // no such file
        {"map", "1", FixturePath("plain.chm"), ""},           // a file without a map
        {"topic", "only.htm", FixturePath("plain.chm"), "only.htm"},
    };
    // The expected state is carried from row to row and changes only on success.
    std::string lastFile, lastTopic;
    std::size_t events = 0;
    for (const auto& r : rows) {
        const std::string what = std::string(r.call) + " " + r.argument + " " + r.file;
        try {
            if (std::string(r.call) == "map") {
                viewer->DisplayMapNumber(std::stoi(r.argument), r.file);
            } else {
                viewer->DisplayTopic(r.argument, r.file);
            }
            // Reached only if the call did not raise; the catch block checks the opposite, so each
            // row passes through exactly one of the two.
            EXPECT_FALSE(r.topic.empty()) << what;
        } catch (const com::ComError& e) {
            EXPECT_TRUE(r.topic.empty()) << what << ": " << e.Description();
        }
        if (!r.topic.empty()) {
            // An empty argument keeps the previous file. After map number 1 fails for plain.chm,
            // the sample must still be shown, although plain.chm itself can be opened.
            lastFile = r.file.empty() ? lastFile : r.file;
            lastTopic = r.topic;
            ++events;
        }
        // A failure leaves the topic shown as it was and raises no event.
        EXPECT_EQ(viewer->CHMFile(), lastFile) << what;
        EXPECT_EQ(viewer->TopicURL(), lastTopic) << what;
        EXPECT_EQ(shown.size(), events) << what;
    }
    // The last row showed the only page of plain.chm, so its text must be in the viewer now.
    EXPECT_NE(viewer->Html().find("No map, no contents"), std::string::npos);
}

TEST_F(Viewer, FollowsLinksWithinTheFile) {
    EXPECT_FALSE(viewer->FollowLink("start.htm"));  // nothing shown yet
    // Links start from the folder of the topic shown, here sub: "third.htm" leads to
    // sub/third.htm, but "sub/third.htm" would mean sub/sub/third.htm, which does not exist. A
    // leading slash starts from the root.
    viewer->DisplayTopic("sub/third.htm", sample);
    const struct {
        const char* href;
        bool follows;
        const char* topic;
    } rows[] = {
        {"../start.htm", true, "start.htm"},
        {"third.htm", true, "sub/third.htm"},
        {"sub/third.htm", false, "sub/third.htm"},  // names the folder below
        {"../second.htm#top", true, "second.htm"},
        {"/sub/third.htm", true, "sub/third.htm"},
        {"http://example.invalid/", false, "sub/third.htm"},
        {"mk:@MSITStore:x.chm::/a.htm", false, "sub/third.htm"},
        {"../../start.htm", false, "sub/third.htm"},
        {"nothere.htm", false, "sub/third.htm"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(viewer->FollowLink(r.href), r.follows) << r.href;
        EXPECT_EQ(viewer->TopicURL(), r.topic) << r.href;
        // Goes back to sub so that the next row resolves from the same folder; a refused link has
        // not moved the viewer.
        if (r.follows)
            viewer->DisplayTopic("sub/third.htm");
    }
    // Resources resolve from the shown topic's folder too, and the loop has left sub/third.htm
    // shown.
    EXPECT_TRUE(viewer->Resource("../start.htm"));
    EXPECT_FALSE(viewer->Resource("../../start.htm"));
}

TEST_F(Viewer, LateBoundMembers) {
    const com::ObjectPtr object = viewer->Object();
    // Late-bound callers get an object with an identity of its own, not the control.
    EXPECT_NE(object, com::ObjectPtr(std::static_pointer_cast<ui::Control>(viewer)));
    // The number goes by position and the file by name. The spellings "chmfile" here and
    // "displaytopic" below show that names match without regard to case.
    com::Invoke(object, "DisplayMapNumber", com::InvokeKind::Method, {com::Variant(20)},
                {{"chmfile", com::Variant(sample)}});
    EXPECT_EQ(com::Invoke(object, "TopicURL", com::InvokeKind::PropertyGet).ToString(),
              "second.htm");
    com::Invoke(object, "displaytopic", com::InvokeKind::Method, {com::Variant("start.htm")});
    EXPECT_EQ(com::Invoke(object, "CHMFile", com::InvokeKind::PropertyGet).ToString(), sample);
    EXPECT_EQ(com::Invoke(object, "TopicURL").ToString(), "start.htm");
    // One event for each of the two navigations; reading properties adds none.
    EXPECT_EQ(shown.size(), 2u);
    try {
        com::Invoke(object, "DisplayMapNumber", com::InvokeKind::Method, {com::Variant(999)});
        ADD_FAILURE() << "an unmapped number raises";
    } catch (const com::ComError& e) {
        EXPECT_EQ(e.Number(), com::E_FAIL);
    }
    try {
        com::Invoke(object, "Navigate", com::InvokeKind::Method, {});
        ADD_FAILURE() << "no such member";
    } catch (const com::ComError& e) {
        // An unknown member has its own number, distinct from the E_FAIL that a known member
        // raises when it fails.
        EXPECT_EQ(e.Number(), 438);
    }
}

TEST(ViewerServer, CreatedByItsProgIdOnceTheHelpSystemIsRegistered) {
    testing_support::UiDriver user;
    testing_support::TestMachine machine;
    // Must come before the registration below, as the ProgID leads to a class only afterwards.
    EXPECT_THROW(com::CreateObject(help::kViewerProgId), com::ComError);
    ASSERT_TRUE(help::RegisterHelpSystem());
    win::HKEY key = 0;
    // Only the success of opening matters, as proof that the class is entered; the key is closed
    // again at once.
    EXPECT_EQ(
        win::RegOpenKeyEx(win::HKEY_CLASSES_ROOT, std::string("CLSID\\") + help::kHtmlHelpClassId,
                          0, win::KEY_QUERY_VALUE, &key),
        win::ERROR_SUCCESS);
    win::RegCloseKey(key);
    // The cast gives null for an object of another class, so this also checks what the ProgID
    // creates.
    auto control = std::dynamic_pointer_cast<HelpViewer>(com::CreateObject(help::kViewerProgId));
    ASSERT_TRUE(control);
    control->DisplayMapNumber(1, FixturePath("sample.chm"));
    EXPECT_EQ(control->TopicURL(), "start.htm");
}

}  // namespace
