// The default locale ids (LCID: language id in the low 16 bits, sort id above).
#pragma once

#include "win/Types.h"

namespace win {

using LCID = DWORD;

// 0x0409 (English, United States) unless a test set others.
LCID GetUserDefaultLCID();
LCID GetSystemDefaultLCID();

void SetDefaultLocalesForTesting(LCID user, LCID system);
void ResetDefaultLocalesForTesting();

}  // namespace win
