// The MD5 digest of a file's content, and its braced GUID text form.
#pragma once

#include <cstdint>

#include "com/HResult.h"
#include "win/Types.h"

namespace fixer {

inline constexpr win::DWORD kDigestSize = 16;
inline constexpr win::DWORD kDigestTextSize = 38;

// The 16 digest bytes into output; *length is set to 16 once the arguments are usable.
com::HRESULT FileDigest(const char* file, std::uint8_t* output, win::DWORD* length);

// The digest as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", 38 characters, no terminator.
com::HRESULT GetMessageDigest(const char* file, char* text, win::DWORD* length);

}  // namespace fixer
