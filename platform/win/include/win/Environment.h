// Environment references (%NAME%) and the operating-system version.
#pragma once

#include <string>

#include "win/Types.h"

namespace win {

// Replaces each %NAME% whose variable is set (name without regard to case) by its value;
// other text, unset names and a lone "%" stay as they are. Writes at most size characters
// including the NUL; answers the size needed including the NUL (0 on failure).
DWORD ExpandEnvironmentStrings(const char* source, char* destination, DWORD size);
std::string ExpandEnvironment(const std::string& source);

inline constexpr DWORD VER_PLATFORM_WIN32s = 0;
inline constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    char szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOA) == 148);

// Fails (FALSE) unless dwOSVersionInfoSize is 148. The platform id is 2 unless a test set
// another.
BOOL GetVersionEx(OSVERSIONINFOA* info);
void SetPlatformIdForTesting(DWORD platformId);
void ResetPlatformIdForTesting();

}  // namespace win
