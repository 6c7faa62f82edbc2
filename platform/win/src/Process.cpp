#include "win/Process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "win/Paths.h"

extern char** environ;

namespace win {

namespace {

// Every started program is reaped by a thread of its own, so none is left a zombie and a
// caller may still learn how it ended.
struct Started {
    std::mutex mutex;
    std::condition_variable ended;
    // Process id -> exit code once ended; absent while running or unknown.
    std::map<pid_t, int> codes;
    std::set<pid_t> running;
};

Started& Programs() {
    static Started* started = new Started;  // outlives the reaper threads at exit
    return *started;
}

void Reap(pid_t pid) {
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(pid, &status, 0);
    } while (result < 0 && errno == EINTR);
    const int code = result == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    Started& programs = Programs();
    {
        std::lock_guard lock(programs.mutex);
        programs.codes[pid] = code;
        programs.running.erase(pid);
    }
    programs.ended.notify_all();
}

DWORD FromErrno(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return ERROR_FILE_NOT_FOUND;
        case EACCES:
        case EPERM:
            return ERROR_ACCESS_DENIED;
        case ENOEXEC:
        case ELOOP:
            return ERROR_BAD_EXE_FORMAT;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        default:
            return ERROR_BAD_EXE_FORMAT;
    }
}

}  // namespace

DWORD StartProgram(const std::string& windowsPath) {
    if (windowsPath.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::filesystem::path file = NativePath(windowsPath);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    if (::access(file.c_str(), X_OK) != 0) {
        SetLastError(FromErrno(errno));
        return 0;
    }
    // The file is its own first argument and the only one.
    std::string program = file.string();
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        SetLastError(FromErrno(error));
        return 0;
    }
    {
        Started& programs = Programs();
        std::lock_guard lock(programs.mutex);
        programs.running.insert(pid);
    }
    std::thread(Reap, pid).detach();
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(pid);
}

int WaitForProgram(DWORD processId) {
    const auto pid = static_cast<pid_t>(processId);
    Started& programs = Programs();
    std::unique_lock lock(programs.mutex);
    programs.ended.wait(
        lock, [&] { return programs.codes.count(pid) != 0 || programs.running.count(pid) == 0; });
    auto it = programs.codes.find(pid);
    return it == programs.codes.end() ? -1 : it->second;
}

}  // namespace win
