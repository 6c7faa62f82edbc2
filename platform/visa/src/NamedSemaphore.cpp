/*
 * Implements a semaphore with one holder at a time, shared by threads and by processes through a
 * lock file. Wait first claims held_ under mutex_, then takes the flock; Release gives both back.
 * Both stages are needed because flock belongs to the open file, so threads sharing fd_ would not
 * exclude one another.
 */
#include "NamedSemaphore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <system_error>
#include <thread>

#include "win/Machine.h"

namespace visa {

namespace {

using Clock = std::chrono::steady_clock;

bool PlainNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

}  // namespace

// Escapes other bytes as hex, so "a/b" becomes "a%2Fb.lock" and cannot name a subfolder. The
// percent sign is escaped as well, which keeps different names from sharing a file name.
std::filesystem::path NamedSemaphore::LockFileFor(const std::string& name) {
    std::string file;
    for (const char c : name) {
        if (PlainNameCharacter(c)) {
            file += c;
        } else {
            char escaped[4];
            // The unsigned cast keeps a negative char to two digits, which fill the buffer exactly
            // with the percent sign and terminator.
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            file += escaped;
        }
    }
    return win::RunFolder() / (file + ".lock");
}

std::shared_ptr<NamedSemaphore> NamedSemaphore::Open(const std::filesystem::path& lockFile) {
    std::error_code ec;
    std::filesystem::create_directories(lockFile.parent_path(), ec);
    // A folder that could not be created shows up here as a failed open. O_CLOEXEC keeps an
    // executed child from inheriting the descriptor and with it the lock.
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    return std::make_shared<NamedSemaphore>(fd);
}

NamedSemaphore::NamedSemaphore(int fd) : fd_(fd) {}

NamedSemaphore::~NamedSemaphore() {
    ::close(fd_);
}

// One deadline spans both stages: with a timeout of 100, 30 ms spent waiting for held_ leaves
// about 70 ms for the file. A negative timeout waits forever.
ViStatus NamedSemaphore::Wait(ViInt32 timeout) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout < 0 ? 0 : timeout);
    {
        std::unique_lock lock(mutex_);
        if (timeout < 0) {
            freed_.wait(lock, [this] { return !held_; });
        } else if (!freed_.wait_until(lock, deadline, [this] { return !held_; })) {
            return VI_ERROR_TMO;
        }
        held_ = true;
    }
    // This thread now owns the process's share; the flock decides between processes.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    ViStatus status = VI_SUCCESS;
    // Clamped at zero because a negative remainder would make LockFile wait forever.
    if (!LockFile(timeout < 0 ? -1 : static_cast<ViInt32>(std::max<long long>(0, left.count())),
                  &status)) {
        // Gives the claim back, or later waiters in this process would block on a lock nobody
        // holds.
        std::lock_guard lock(mutex_);
        held_ = false;
        freed_.notify_one();
    }
    return status;
}

bool NamedSemaphore::LockFile(ViInt32 timeout, ViStatus* status) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout < 0 ? 0 : timeout);
    for (;;) {
        if (::flock(fd_, timeout < 0 ? LOCK_EX : LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK) {
            *status = VI_ERROR_SYSTEM_ERROR;
            return false;
        }
        // Checked after the attempt, so a timeout of 0 still tries the lock once.
        if (Clock::now() >= deadline) {
            *status = VI_ERROR_TMO;
            return false;
        }
        // Another process holds it: the kernel offers no timed flock, so look again shortly.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void NamedSemaphore::Release() {
    std::lock_guard lock(mutex_);
    // Releasing when nothing is held does nothing, so the count never rises above one.
    if (!held_)
        return;
    ::flock(fd_, LOCK_UN);
    held_ = false;
    freed_.notify_one();
}

}  // namespace visa
