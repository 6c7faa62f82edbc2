// A binary semaphore shared by every process of the machine: an flock on a lock file, which
// the kernel releases when its holder dies, guarded by an in-process gate for the threads of
// one process (an flock belongs to the open file, not to the thread).
#pragma once

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "visa/VisaTypes.h"

namespace visa {

class NamedSemaphore {
  public:
    // Opens the lock file, creating it and its folder; nothing when that fails.
    static std::shared_ptr<NamedSemaphore> Open(const std::filesystem::path& lockFile);
    // The lock file of a name under the machine's run folder: characters other than
    // letters, digits, "-", "." and "_" are written as "%XX", so distinct names stay distinct.
    static std::filesystem::path LockFileFor(const std::string& name);

    explicit NamedSemaphore(int fd);
    ~NamedSemaphore();
    NamedSemaphore(const NamedSemaphore&) = delete;
    NamedSemaphore& operator=(const NamedSemaphore&) = delete;

    // timeout in ms; negative waits without end, 0 only tries. VI_ERROR_TMO when it
    // expires, VI_ERROR_SYSTEM_ERROR when the lock file fails.
    ViStatus Wait(ViInt32 timeout);
    // Releases it when it is held; a release of a free semaphore does nothing.
    void Release();

  private:
    bool LockFile(ViInt32 timeout, ViStatus* status);

    int fd_;
    std::mutex mutex_;
    std::condition_variable freed_;
    bool held_ = false;
};

}  // namespace visa
