/*
 * Starts small shell scripts through StartProgram and checks that the given text is taken as one
 * file name, with no arguments split off and no shell involved. Each script leaves a record beside
 * itself and exits with 7, so a run is proved by both its exit code and its record. Refused rows
 * are told apart by the last error.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "testing/TestMachine.h"
#include "win/Process.h"
#include "win/Types.h"

namespace {

// A program that records how it was called, beside itself.
const char* const kRecorder = "#!/bin/sh\necho \"$# $0\" > \"$0.ran\"\nexit 7\n";

TEST(Process, StartsOnlyAnExistingExecutableFileItself) {
    testing_support::TestMachine machine;
    const auto make = [&](const std::string& relative, const std::string& content, int mode) {
        const auto path = machine.WriteFile(relative, content);
        std::filesystem::permissions(path, static_cast<std::filesystem::perms>(mode));
    };
    make("drives/c/Tools/Info.exe", kRecorder, 0755);
    make("drives/c/Tools/plain.exe", kRecorder, 0644);
    make("drives/c/Tools/a b;touch x.exe", kRecorder, 0755);
    std::filesystem::create_directories(machine.Root() / "drives/c/Tools/folder.exe");
    // The file is executable and begins like an ELF program, so only its content can be the reason
    // for the refusal.
    make("drives/c/Tools/garbage.exe",
         "\x7f"
         "ELF not really",
         0755);

    const struct {
        const char* path;
        win::DWORD error;  // 0: started
        const char* ran;   // the file that records the run
    } rows[] = {
        {"C:\\Tools\\Info.exe", 0, "drives/c/Tools/Info.exe.ran"},
        // The case of a component found on disk.
        {"C:\\TOOLS\\info.EXE", 0, "drives/c/Tools/Info.exe.ran"},
        // The exact file of a name with blanks and shell characters, no shell.
        {"C:\\Tools\\a b;touch x.exe", 0, "drives/c/Tools/a b;touch x.exe.ran"},
        {"C:\\Tools\\Info.exe /all", win::ERROR_FILE_NOT_FOUND, nullptr},
        {"C:\\Tools\\Info.exe;touch C:\\Tools\\hit", win::ERROR_FILE_NOT_FOUND, nullptr},
        {"C:\\Tools\\missing.exe", win::ERROR_FILE_NOT_FOUND, nullptr},
        {"C:\\Tools\\folder.exe", win::ERROR_FILE_NOT_FOUND, nullptr},
        {"C:\\Tools\\plain.exe", win::ERROR_ACCESS_DENIED, nullptr},
        {"C:\\Tools\\garbage.exe", win::ERROR_BAD_EXE_FORMAT, nullptr},
        {"", win::ERROR_INVALID_PARAMETER, nullptr},
    };
    for (const auto& r : rows) {
        // The first two rows share this record. Removing it makes sure that a later read finds
        // only what the current run wrote.
        std::filesystem::remove(machine.Root() / "drives/c/Tools/Info.exe.ran");
        const win::DWORD pid = win::StartProgram(r.path);
        if (r.error != 0) {
            EXPECT_EQ(pid, 0u) << r.path;
            EXPECT_EQ(win::GetLastError(), r.error) << r.path;
            continue;
        }
        ASSERT_NE(pid, 0u) << r.path;
        // The wait also ensures that the script has finished writing its record before it is read.
        EXPECT_EQ(win::WaitForProgram(pid), 7) << r.path;
        // No argument beyond the program's own name.
        const std::string ran = machine.ReadFile(r.ran);
        EXPECT_EQ(ran.substr(0, 2), "0 ") << r.path;
    }
    // These files would exist if a shell had run the touch commands hidden in the names.
    EXPECT_FALSE(std::filesystem::exists(machine.Root() / "drives/c/Tools/hit"));
    EXPECT_FALSE(std::filesystem::exists("x.exe"));
    // The number is above the highest process id Linux gives out, 4194304, so it can belong to no
    // child.
    EXPECT_EQ(win::WaitForProgram(12345678), -1);
}

}  // namespace
