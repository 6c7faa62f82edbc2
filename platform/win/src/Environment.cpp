/*
 * Expands %NAME% references from the process environment and answers a fixed Windows version.
 * ExpandEnvironmentStrings measures and copies what ExpandEnvironment builds, which in turn asks
 * Variable for each name. The platform id is the one part of the version that can be changed; it
 * is an atomic, so it can be switched while another thread asks for the version.
 */
#include "win/Environment.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "win/Text.h"

extern char** environ;

namespace win {

namespace {

std::atomic<DWORD> platformId{VER_PLATFORM_WIN32_NT};

// Windows looks variables up without regard to case; the exact spelling is tried first.
std::optional<std::string> Variable(const std::string& name) {
    if (const char* value = std::getenv(name.c_str()))
        return std::string(value);
    // Where several entries differ from the name only in case, the first one in environ order
    // wins.
    for (char** entry = environ; entry && *entry; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        if (equals && SameText(std::string_view(*entry, equals - *entry), name)) {
            return std::string(equals + 1);
        }
    }
    return std::nullopt;
}

}  // namespace

std::string ExpandEnvironment(const std::string& source) {
    std::string out;
    std::size_t at = 0;
    while (at < source.size()) {
        const std::size_t open = source.find('%', at);
        if (open == std::string::npos)
            break;
        out.append(source, at, open - at);
        const std::size_t close = source.find('%', open + 1);
        // A "%" without a partner is text: the copy after the loop starts at the "%" itself, so
        // nothing is lost.
        if (close == std::string::npos) {
            at = open;
            break;
        }
        const std::string name = source.substr(open + 1, close - open - 1);
        std::optional<std::string> value;
        if (!name.empty())
            value = Variable(name);
        if (value) {
            out += *value;
            // Scanning goes on after the closing "%", so a "%" inside the value is never expanded
            // again.
            at = close + 1;
        } else {
            // Not a reference: the "%" stays and the closing one may open the next.
            out.append(source, open, close - open);
            // With x unset, "50%x%PATH%" first copies "50" and "%x", then goes on at the second
            // "%", which now opens "%PATH%".
            at = close;
        }
    }
    out.append(source, at, std::string::npos);
    return out;
}

DWORD ExpandEnvironmentStrings(const char* source, char* destination, DWORD size) {
    if (!source) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::string expanded = ExpandEnvironment(source);
    // The count includes the NUL: "abc" needs 4.
    const DWORD needed = static_cast<DWORD>(expanded.size() + 1);
    // A buffer that is too small stays untouched; the caller sees it from an answer above size.
    if (destination && size >= needed) {
        std::memcpy(destination, expanded.c_str(), needed);
    }
    return needed;
}

BOOL GetVersionEx(OSVERSIONINFOA* info) {
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    info->dwMajorVersion = 5;
    info->dwMinorVersion = 1;
    info->dwBuildNumber = 2600;
    info->dwPlatformId = platformId.load();
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    return TRUE;
}

void SetPlatformIdForTesting(DWORD id) {
    platformId.store(id);
}
void ResetPlatformIdForTesting() {
    platformId.store(VER_PLATFORM_WIN32_NT);
}

}  // namespace win
