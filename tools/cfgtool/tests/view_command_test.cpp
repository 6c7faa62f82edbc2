/*
 * Compares what cfgtool view prints with dumps kept in the store's fixtures. The test first builds
 * a machine configuration from ini files and a registry key, then runs the tool on it with valid
 * and invalid arguments; Expected cuts the matching dump out of one combined file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ToolRun.h"
#include "testing/TestMachine.h"
#include "win/Registry.h"

namespace {

namespace fs = std::filesystem;
using cfgtool_test::Cfgtool;
using testing_support::ReadAll;

const fs::path kViews = fs::path(STORE_FIXTURES) / "views";

// The dump under "== view N maxlevels M" in the store's expected views.
std::string Expected(const std::string& heading) {
    const std::string all = ReadAll(kViews / "views.expected");
    const auto start = all.find("== " + heading + "\n");
    // A missing heading yields a marker text, so the comparison fails and names the heading.
    if (start == std::string::npos)
        return "<no " + heading + ">";
    // The dump starts after the heading's line end and runs to the next "== ". For the last dump
    // find answers npos, and substr then stops at the end of the text.
    const auto body = all.find('\n', start) + 1;
    return all.substr(body, all.find("== ", body) - body);
}

TEST(CfgtoolView, PrintsTheViewsOfTheMachinesConfiguration) {
    testing_support::TestMachine machine;
    // The path given here, C:\VXIPNP, corresponds to drives/c/VXIPNP under the machine's root, so
    // the two files below must be placed there.
    machine.WriteFile("windows/win.ini", "[VXIPNP]\r\nVXIPNPPATH=C:\\VXIPNP\r\n");
    machine.WriteFile("drives/c/VXIPNP/winNT/niivi/ivi.ini", ReadAll(kViews / "ivi.ini"));
    machine.WriteFile("drives/c/VXIPNP/winNT/nivisa/visaconf.ini",
                      ReadAll(kViews / "visaconf.ini"));
    win::HKEY key = 0;
    ASSERT_EQ(win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE,
                                  "SOFTWARE\\Tolvaner Instruments Inc.\\TolvanerIOLayer\\"
                                  "InstalledDrivers\\sd",
                                  0, win::KEY_ALL_ACCESS, &key, nullptr),
              win::ERROR_SUCCESS);
    // Length 4 takes in the terminating null after the three characters, as the size of a REG_SZ
    // value should.
    const std::string version("2.1", 4);
    win::RegSetValueEx(key, "Version", win::REG_SZ,
                       reinterpret_cast<const win::BYTE*>(version.data()),
                       static_cast<win::DWORD>(version.size()));
    win::RegCloseKey(key);
    const fs::path err = machine.Root() / "err.txt";

    // Without --maxlevels the depth is 10, and view 7 is expected to print the same as view 1.
    const struct {
        const char* arguments;
        const char* heading;
    } runs[] = {
        {"view 1", "view 1 maxlevels 10"},
        {"view 4 --maxlevels 2", "view 4 maxlevels 2"},
        {"view 7 --maxlevels 0", "view 1 maxlevels 0"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.arguments);
        const auto result = Cfgtool(run.arguments, err);
        EXPECT_EQ(result.exitCode, 0) << ReadAll(err);
        EXPECT_EQ(result.out, Expected(run.heading));
    }
    // Wrong arguments must leave standard output empty, so a caller cannot mistake a usage error
    // for a view.
    for (const char* wrong :
         {"view", "view x", "view 1 --maxlevels", "view 1 --levels 2", "view 1 --maxlevels 2x"}) {
        SCOPED_TRACE(wrong);
        const auto result = Cfgtool(wrong, err);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
    }
}

}  // namespace
