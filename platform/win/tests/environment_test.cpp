/*
 * Checks variable expansion and the version query purely by what the calls answer. Expansion is
 * tested on the real process environment, so a small scoped object sets a variable for one test
 * and puts the old state back when the test ends. The version test instead switches an override on
 * and off itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "win/Environment.h"

namespace {

// Sets a variable for one test and restores it.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may not outlive the change.
        if (const char* old = std::getenv(name))
            previous_ = old;
        setenv(name, value, 1);
    }
    ~ScopedVariable() {
        if (previous_) {
            setenv(name_.c_str(), previous_->c_str(), 1);
        } else {
            // A variable that was unset before is removed again, not left as an empty string,
            // since getenv tells the two apart.
            unsetenv(name_.c_str());
        }
    }

  private:
    std::string name_;
    std::optional<std::string> previous_;
};

TEST(Environment, ExpandsSetVariablesOnly) {
    ScopedVariable temp("TEMP", "C:\\Temp");
    ScopedVariable mixed("TvioMixedCase", "mixed");
    // The rows with %NOPE% expect the text back unchanged, which an inherited value would break.
    unsetenv("NOPE");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"%TEMP%\\a", "C:\\Temp\\a"},
        {"%temp%\\a", "C:\\Temp\\a"},
        {"%TVIOMIXEDCASE%", "mixed"},
        {"x%TEMP%y%TEMP%",
         "xC:\\Tempy"
         "C:\\Temp"},
        {"a%b%", "a%b%"},
        {"50%", "50%"},
        {"%%", "%%"},
        {"a%", "a%"},
        {"%NOPE%", "%NOPE%"},
        {"%NOPE%\\%TEMP%", "%NOPE%\\C:\\Temp"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const auto& [source, expected] : cases) {
        EXPECT_EQ(win::ExpandEnvironment(source), expected) << source;
    }
}

TEST(Environment, AnswersTheSizeNeeded) {
    ScopedVariable temp("TEMP", "C:\\Temp");
    const char* source = "%TEMP%\\a";
    // A null buffer of size 0 asks for the size: 9 characters of C:\Temp\a plus the terminator
    // make 10.
    const win::DWORD needed = win::ExpandEnvironmentStrings(source, nullptr, 0);
    ASSERT_EQ(needed, std::strlen("C:\\Temp\\a") + 1);

    // One byte too few: the answer is still 10, larger than the 9 offered, and the first byte
    // stays X.
    std::vector<char> small(needed - 1, 'X');
    EXPECT_EQ(win::ExpandEnvironmentStrings(source, small.data(), needed - 1), needed);
    EXPECT_EQ(small[0], 'X');

    std::vector<char> exact(needed, 'X');
    EXPECT_EQ(win::ExpandEnvironmentStrings(source, exact.data(), needed), needed);
    EXPECT_STREQ(exact.data(), "C:\\Temp\\a");
}

TEST(Environment, VersionNeedsTheRecordSizeAndReportsThePlatform) {
    win::OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = 156;
    EXPECT_EQ(win::GetVersionEx(&info), win::FALSE);

    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_EQ(win::GetVersionEx(&info), win::TRUE);
    EXPECT_EQ(info.dwPlatformId, win::VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(info.dwMajorVersion, 5u);
    EXPECT_EQ(info.dwMinorVersion, 1u);

    // The override outlasts a call, so the reset is needed before the last query can report NT
    // again.
    win::SetPlatformIdForTesting(win::VER_PLATFORM_WIN32_WINDOWS);
    ASSERT_EQ(win::GetVersionEx(&info), win::TRUE);
    EXPECT_EQ(info.dwPlatformId, win::VER_PLATFORM_WIN32_WINDOWS);
    win::ResetPlatformIdForTesting();
    ASSERT_EQ(win::GetVersionEx(&info), win::TRUE);
    EXPECT_EQ(info.dwPlatformId, win::VER_PLATFORM_WIN32_NT);
}

}  // namespace
