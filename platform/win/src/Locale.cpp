/*
 * Keeps the user and system default locales as process-wide atomics, both starting as US English.
 * They are stored one after the other, so a concurrent reader may see only one changed.
 */
#include "win/Locale.h"

#include <atomic>

namespace win {

namespace {
constexpr LCID kEnglishUs = 0x0409;
std::atomic<LCID> userLocale{kEnglishUs};
std::atomic<LCID> systemLocale{kEnglishUs};
}  // namespace

LCID GetUserDefaultLCID() {
    return userLocale;
}
LCID GetSystemDefaultLCID() {
    return systemLocale;
}

void SetDefaultLocalesForTesting(LCID user, LCID system) {
    userLocale = user;
    systemLocale = system;
}

void ResetDefaultLocalesForTesting() {
    SetDefaultLocalesForTesting(kEnglishUs, kEnglishUs);
}

}  // namespace win
