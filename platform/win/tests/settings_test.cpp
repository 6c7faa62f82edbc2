/*
 * Exercises saving, reading, listing and deleting settings, with a separate TestMachine for each
 * test. The first test saves through the settings calls, then opens the same section with the
 * registry calls to check the stored form and to plant a value the settings calls must pass over.
 * The second follows a single application from several saved values down to the removal of all its
 * sections.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "testing/TestMachine.h"
#include "win/Registry.h"
#include "win/Settings.h"

namespace {

using testing_support::TestMachine;
using Pairs = std::vector<std::pair<std::string, std::string>>;

const std::string kSection = "Software\\VB and VBA Program Settings\\Wizards\\Intro";

TEST(Settings, StoresTextUnderTheUsersProgramSettings) {
    TestMachine machine;
    EXPECT_EQ(win::GetSetting("Wizards", "Intro", "IntroductionScreen", "ShowIntro"), "ShowIntro");
    ASSERT_TRUE(win::SaveSetting("Wizards", "Intro", "IntroductionScreen", ""));
    // An empty value still counts as saved, so the default is not returned, and all three names
    // match in another case.
    EXPECT_EQ(win::GetSetting("wizards", "INTRO", "introductionscreen", "ShowIntro"), "");

    win::HKEY key = 0;
    ASSERT_EQ(win::RegOpenKeyEx(win::HKEY_CURRENT_USER, kSection, 0,
                                win::KEY_READ | win::KEY_SET_VALUE, &key),
              win::ERROR_SUCCESS);
    win::DWORD type = 0;
    win::BYTE data[8];
    // Goes in as the room in data and comes back as the number of bytes stored.
    win::DWORD size = sizeof data;
    EXPECT_EQ(win::RegQueryValueEx(key, "IntroductionScreen", &type, data, &size),
              win::ERROR_SUCCESS);
    EXPECT_EQ(type, win::REG_SZ);
    EXPECT_EQ(size, 1u);  // the terminating NUL

    // A value of another type is no setting.
    const win::DWORD number = 1;
    ASSERT_EQ(win::RegSetValueEx(key, "Number", win::REG_DWORD,
                                 reinterpret_cast<const win::BYTE*>(&number), sizeof number),
              win::ERROR_SUCCESS);
    win::RegCloseKey(key);
    EXPECT_EQ(win::GetSetting("Wizards", "Intro", "Number", "none"), "none");
    EXPECT_EQ(win::GetAllSettings("Wizards", "Intro"), (Pairs{{"IntroductionScreen", ""}}));
}

TEST(Settings, ListsAndDeletes) {
    TestMachine machine;
    // Long enough that a listing reading names or values into small fixed buffers would fail.
    const std::string longName(300, 'n');
    const std::string longValue(3000, 'v');
    ASSERT_TRUE(win::SaveSetting("App", "Startup", "Width", "800"));
    ASSERT_TRUE(win::SaveSetting("App", "Startup", longName, longValue));
    ASSERT_TRUE(win::SaveSetting("App", "Startup", "Height", "600"));
    // Overwrites Width: the listing below keeps the first spelling and place but shows 1024.
    ASSERT_TRUE(win::SaveSetting("App", "Startup", "width", "1024"));
    ASSERT_TRUE(win::SaveSetting("App", "Other", "Kept", "yes"));
    EXPECT_EQ(win::GetAllSettings("App", "Startup"),
              (Pairs{{"Width", "1024"}, {longName, longValue}, {"Height", "600"}}));
    EXPECT_TRUE(win::GetAllSettings("App", "Absent").empty());

    EXPECT_TRUE(win::DeleteSetting("App", "Startup", "HEIGHT"));
    // The line before already removed it under another case, and deleting an absent value reports
    // false.
    EXPECT_FALSE(win::DeleteSetting("App", "Startup", "Height"));
    EXPECT_EQ(win::GetSetting("App", "Startup", "Height", "gone"), "gone");

    EXPECT_TRUE(win::DeleteSetting("App", "Startup"));
    EXPECT_FALSE(win::DeleteSetting("App", "Startup"));
    EXPECT_TRUE(win::GetAllSettings("App", "Startup").empty());
    EXPECT_EQ(win::GetSetting("App", "Other", "Kept"), "yes");

    // An empty section name removes the application's remaining sections, here Other.
    EXPECT_TRUE(win::DeleteSetting("App", ""));
    EXPECT_EQ(win::GetSetting("App", "Other", "Kept", "gone"), "gone");
}

}  // namespace
