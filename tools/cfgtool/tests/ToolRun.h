// Runs the built cfgtool (it lands next to the test executables) from a test.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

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

}  // namespace cfgtool_test
