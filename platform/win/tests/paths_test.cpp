/*
 * Checks the mapping between Windows paths and native paths in both directions, and the helpers
 * that split and join Windows paths as text. Drives are folders under the machine root, so the
 * mapping tests make a fresh machine and build their expected paths from its root. The other tests
 * need no machine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/TestMachine.h"
#include "win/Paths.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TestMachine;

TEST(Paths, MapsWindowsFormToNative) {
    TestMachine machine;
    const std::string root = machine.Root().string();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\a\\b.txt", root + "/drives/c/a/b.txt"},
        {"d:\\Mixed\\Case", root + "/drives/d/Mixed/Case"},
        {"X:", root + "/drives/x"},
        {"X:\\", root + "/drives/x"},
        {"C:rel\\x", root + "/drives/c/rel/x"},
        {"C:\\a\\\\b\\", root + "/drives/c/a/b"},
        {"C:\\a\\..\\b\\.\\c", root + "/drives/c/a/../b/./c"},
        {"C:/forward/slashes", root + "/drives/c/forward/slashes"},
        {"/usr/lib/x.so", "/usr/lib/x.so"},
        {"\\tvio-no-such\\x", "/tvio-no-such/x"},
        {"sub\\file.ini", "sub/file.ini"},
        {"file.ini", "file.ini"},
        {"", ""},
    };
    for (const auto& [windows, native] : cases) {
        // Compared as text, because path equality goes by components and would not notice a
        // doubled separator.
        EXPECT_EQ(win::NativePath(windows).string(), native) << windows;
    }
}

TEST(Paths, MatchesMissingCaseOnDisk) {
    TestMachine machine;
    machine.WriteFile("drives/c/VXIPNP/WinNT/NIvisa/visaconf.ini", "");
    const fs::path c = machine.Root() / "drives/c";
    // Matching ends at the first missing component: below Missing, winnt keeps its case although a
    // WinNT folder lies one level up.
    const std::vector<std::pair<std::string, fs::path>> cases = {
        {"C:\\VXIPNP\\WinNT\\NIvisa\\visaconf.ini", c / "VXIPNP/WinNT/NIvisa/visaconf.ini"},
        {"c:\\vxipnp\\winnt\\nivisa\\VISACONF.INI", c / "VXIPNP/WinNT/NIvisa/visaconf.ini"},
        // What is missing keeps the given name, so it can be created.
        {"C:\\vxipnp\\WINNT\\New.ini", c / "VXIPNP/WinNT/New.ini"},
        {"C:\\vxipnp\\Missing\\winnt", c / "VXIPNP/Missing/winnt"},
    };
    for (const auto& [windows, native] : cases) {
        EXPECT_EQ(win::NativePath(windows), native) << windows;
    }
}

TEST(Paths, MapsNativeBackToWindowsForm) {
    TestMachine machine;
    const fs::path drives = machine.Root() / "drives";
    EXPECT_EQ(win::WindowsPath(drives / "c/a/b.txt"), "C:\\a\\b.txt");
    EXPECT_EQ(win::WindowsPath(drives / "d"), "D:\\");
    // In this direction the dots are resolved: c/x/../y becomes C:\y.
    EXPECT_EQ(win::WindowsPath(drives / "c/x/../y"), "C:\\y");
    EXPECT_EQ(win::WindowsPath("/usr/lib/x.so"), "/usr/lib/x.so");
    // Only a folder named by a single letter is a drive, so cc comes back in native form.
    EXPECT_EQ(win::WindowsPath(drives / "cc/x"), (drives / "cc/x").string());
    EXPECT_EQ(win::WindowsPath("rel/x"), "rel/x");
}

TEST(Paths, SplitsAndJoinsWindowsForm) {
    EXPECT_EQ(win::PathFolder("C:\\a\\b.txt"), "C:\\a");
    // The folder of a file in a drive's root is the bare C: without a backslash.
    EXPECT_EQ(win::PathFolder("C:\\b.txt"), "C:");
    EXPECT_EQ(win::PathFolder("b.txt"), "");
    EXPECT_EQ(win::PathFileName("C:\\a\\b.txt"), "b.txt");
    EXPECT_EQ(win::PathFileName("C:\\a\\"), "");
    EXPECT_EQ(win::PathFileName("b.txt"), "b.txt");
    EXPECT_EQ(win::PathJoin("C:\\a", "b.txt"), "C:\\a\\b.txt");
    // Backslashes on both sides of the joint are reduced to one.
    EXPECT_EQ(win::PathJoin("C:\\a\\", "\\b.txt"), "C:\\a\\b.txt");
    EXPECT_EQ(win::PathJoin("", "b.txt"), "b.txt");
}

TEST(Paths, KnowsTheProgram) {
    // This is the file name of the test executable, so renaming that program breaks the check.
    EXPECT_EQ(win::ProgramFile().filename(), "platform_win_tests");
    EXPECT_EQ(win::ProgramFolder(), win::ProgramFile().parent_path());
    EXPECT_TRUE(fs::is_directory(win::ProgramFolder()));
}

}  // namespace
