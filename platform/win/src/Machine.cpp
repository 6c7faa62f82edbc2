/*
 * Keeps a last-error code per thread and builds the machine's folder paths from one root. The
 * environment is read on each call, and the folders are only named, not created.
 */
#include "win/Machine.h"

#include <cstdlib>

#include "win/Types.h"

namespace win {

namespace {
thread_local DWORD lastError = 0;
}

DWORD GetLastError() {
    return lastError;
}
void SetLastError(DWORD code) {
    lastError = code;
}

std::filesystem::path MachineRoot() {
    // An empty TVIO_ROOT counts as unset, which avoids relative folder paths.
    if (const char* root = std::getenv("TVIO_ROOT"); root && *root) {
        return root;
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : "/tmp") / ".local/share/tvio";
}

std::filesystem::path RegistryFolder() {
    return MachineRoot() / "registry";
}
std::filesystem::path WindowsFolder() {
    return MachineRoot() / "windows";
}
std::filesystem::path SystemFolder() {
    return WindowsFolder() / "system32";
}
std::filesystem::path RunFolder() {
    return MachineRoot() / "run";
}

}  // namespace win
