/*
 * Runs the built program as a child process with command-line switches and checks its exit code
 * and the class entries it leaves. ClassesValue keeps a missing key (nullopt) apart from a key
 * whose default value cannot be read (an empty string), and the checks for removed or unwritten
 * classes rest on that difference. Registration and removal share one test because the removal
 * half needs the entries that the first half wrote.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "testing/TestMachine.h"
#include "win/Paths.h"
#include "win/Registry.h"

namespace {

// Runs the panel program with a command line; answers its exit code.
int RunProgram(const std::string& arguments) {
    const std::string program = (win::ProgramFolder() / "TVCfgLib").string();
    // Only the program's path is quoted, so the shell splits the arguments. A program ended by a
    // signal has no exit code and gives -1, which fails the callers' check for 0.
    const int status = std::system(("'" + program + "' " + arguments + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The default value of an HKCR key, or nullopt when the key is missing.
std::optional<std::string> ClassesValue(const std::string& path) {
    win::HKEY key = 0;
    if (win::RegOpenKeyEx(win::HKEY_CLASSES_ROOT, path, 0, win::KEY_READ, &key) !=
        win::ERROR_SUCCESS) {
        return std::nullopt;
    }
    win::RegValue value;
    const bool read = win::RegQueryValue(key, "", &value) == win::ERROR_SUCCESS;
    win::RegCloseKey(key);
    if (!read)
        return std::string();
    std::string text(value.data.begin(), value.data.end());
    // The stored bytes may include a closing NUL; with none, find gives npos and substr keeps the
    // whole text.
    return text.substr(0, text.find('\0'));
}

// Class name and CLSID pairs: the name completes the ProgID, as in TolvanerConfigLib.CToken, and
// the two registry entries must point at each other.
const char* const kClasses[][2] = {
    {"CTolvanerConfigurator", "{07818C4A-A5E2-11D4-8C0F-00A0C9050948}"},
    {"CConfigTree", "{07818C24-A5E2-11D4-8C0F-00A0C9050948}"},
    {"CConfigTreeIterator", "{07818C27-A5E2-11D4-8C0F-00A0C9050948}"},
    {"CToken", "{57ED63D8-4342-4330-854F-1F566EE6D6E8}"},
};

TEST(Program, RegServerWritesTheClassesAndUnregServerRemovesThem) {
    testing_support::TestMachine machine;
    ASSERT_EQ(RunProgram("/REGSERVER"), 0);
    for (const auto& [name, clsid] : kClasses) {
        const std::string key = std::string("CLSID\\") + clsid;
        const std::string progId = std::string("TolvanerConfigLib.") + name;
        EXPECT_EQ(ClassesValue(progId + "\\CLSID"), clsid) << name;
        EXPECT_EQ(ClassesValue(key), progId) << name;
        const auto program = ClassesValue(key + "\\LocalServer32");
        ASSERT_TRUE(program) << name;
        EXPECT_NE(program->find("TVCfgLib"), std::string::npos) << *program;
        const auto library = ClassesValue(key + "\\InprocServer32");
        ASSERT_TRUE(library) << name;
        EXPECT_NE(library->find("tvstore"), std::string::npos) << *library;
        EXPECT_EQ(ClassesValue(key + "\\TypeLib"), "{07818C1B-A5E2-11D4-8C0F-00A0C9050948}");
    }
    EXPECT_EQ(ClassesValue("Interface\\{07818C49-A5E2-11D4-8C0F-00A0C9050948}"),
              "_CTolvanerConfigurator");
    // HTML Help and the instructions' viewer control, which the panel's help needs.
    EXPECT_TRUE(ClassesValue("CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}"));
    EXPECT_TRUE(ClassesValue("d2hEmbed.d2hEmbed.1\\CLSID"));

    ASSERT_EQ(RunProgram("-UnRegServer"), 0);
    for (const auto& [name, clsid] : kClasses) {
        EXPECT_FALSE(ClassesValue(std::string("CLSID\\") + clsid)) << name;
        EXPECT_FALSE(ClassesValue(std::string("TolvanerConfigLib.") + name)) << name;
    }
    // The help viewer's class stays behind: removal takes only the panel's own classes from those
    // checked here.
    EXPECT_TRUE(ClassesValue("CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}"));
}

TEST(Program, EmbeddingOpensNoWindowAndEnds) {
    testing_support::TestMachine machine;
    // No display is set up for the program: a window would make it fail.
    unsetenv("QT_QPA_PLATFORM");
    // Copied before unsetenv, since the pointer from getenv need not stay valid once the variable
    // is gone.
    const std::optional<std::string> display =
        std::getenv("DISPLAY") ? std::optional<std::string>(std::getenv("DISPLAY")) : std::nullopt;
    unsetenv("DISPLAY");
    EXPECT_EQ(RunProgram("/EMBEDDING"), 0);
    EXPECT_FALSE(ClassesValue("TolvanerConfigLib.CConfigTree"));
    // The environment belongs to the whole test process, so it is set up again for tests that run
    // later.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (display)
        setenv("DISPLAY", display->c_str(), 1);
}

}  // namespace
