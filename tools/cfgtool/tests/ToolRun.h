// Runs the built cfgtool (it lands next to the test executables) from a test.
#pragma once

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/TestMachine.h"

namespace cfgtool_test {

struct ToolRun {
    int exitCode = -1;
    std::string out;
};

inline std::filesystem::path Tool() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "cfgtool";
}

// arguments are shell words; stderr goes to errFile.
inline ToolRun Cfgtool(const std::string& arguments, const std::filesystem::path& errFile) {
    const std::string command =
        "'" + Tool().string() + "' " + arguments + " 2>'" + errFile.string() + "'";
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return run;
    }
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.out.append(buffer, n);
    }
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A path as one shell word.
inline std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// The files of a folder with that extension, in name order.
inline std::vector<std::filesystem::path> Fixtures(const std::filesystem::path& folder,
                                                   const std::string& extension) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == extension)
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Each fixture comes back through `cfgtool <command> IN OUT` as its .expected file says
// (byte for byte as read without one); a second round trip never changes anything.
inline void ExpectRoundTrips(const std::string& command,
                             const std::vector<std::filesystem::path>& fixtures) {
    using testing_support::ReadAll;
    testing_support::TestMachine machine;
    const auto first = machine.Root() / "first.ini";
    const auto second = machine.Root() / "second.ini";
    const auto err = machine.Root() / "err.txt";
    const auto roundTrip = [&](const std::filesystem::path& in, const std::filesystem::path& out) {
        return Cfgtool(command + " " + Quoted(in) + " " + Quoted(out), err).exitCode;
    };
    for (const auto& fixture : fixtures) {
        SCOPED_TRACE(fixture.filename().string());
        auto expected = fixture;
        expected.replace_extension(".expected");
        ASSERT_EQ(roundTrip(fixture, first), 0) << ReadAll(err);
        EXPECT_EQ(ReadAll(first), ReadAll(std::filesystem::exists(expected) ? expected : fixture));
        ASSERT_EQ(roundTrip(first, second), 0) << ReadAll(err);
        EXPECT_EQ(ReadAll(second), ReadAll(first));
    }
}

}  // namespace cfgtool_test
