// Reading the version resource of executables: PE and NE through the version-information
// functions, LE virtual device drivers from their own Windows resource.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "com/HResult.h"
#include "win/Types.h"

namespace fixer {

enum class ExecutableKind { Unknown = 0, Dos = 1, Ne = 2, Pe = 3, Le = 4, Coff = 5, Lx = 6 };

ExecutableKind GetExecutableKind(const std::uint8_t* data, std::size_t size);

// The file's version block, or a Win32 error code: ERROR_BAD_FORMAT for kinds without one
// and for headers that point outside the file.
win::DWORD ReadVersionBlock(const std::string& file, std::vector<std::uint8_t>* block);

// A version text by name, tried under the user's and the system's default locale and then
// under the first translation; E_FAIL without the fixed part, a translation or the text.
com::HRESULT QueryVersionString(const std::vector<std::uint8_t>& block, const std::string& name,
                                std::string* text);

// dwFileVersionMS above dwFileVersionLS; none when the file has no readable fixed part.
std::optional<std::uint64_t> GetFixedFileVersion(const std::string& file);

// The text into value (with its terminator) when *length, in bytes, can hold it: S_OK;
// otherwise only *length is set to the size needed, terminator included: S_FALSE.
com::HRESULT GetVersionResourceValue(const char* file, const char* name, char* value,
                                     win::DWORD* length);

}  // namespace fixer
