// File version information: GetFileVersionInfoSize / GetFileVersionInfo / VerQueryValue over
// the version resource of PE (PE32 and PE32+) and NE files.
//
// Every offset and length is checked against the file: a file that is not PE or NE, or
// whose headers or resource tree point outside it, answers ERROR_BAD_FORMAT; one with no
// resources ERROR_RESOURCE_DATA_NOT_FOUND, with no version resource
// ERROR_RESOURCE_TYPE_NOT_FOUND; a missing or unreadable file its open error.
//
// A block handed out is in the 16-bit layout (WORD length, WORD value length, key text,
// value, children, each aligned to 4 bytes), with texts in the code page of the strings:
// the wide (UTF-16) blocks of PE files are converted to UTF-8 when they are read, so a
// block needs no room for conversions later. VerQueryValue reads blocks of that layout,
// also ones copied straight out of a file, within the length the block's root states.
#pragma once

#include <string>

#include "win/Types.h"

namespace win {

struct VS_FIXEDFILEINFO {
    DWORD dwSignature;  // 0xFEEF04BD
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

inline constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;

// The size of the file's version block, or 0 with the reason in GetLastError. *handle,
// when given, is set to 0.
DWORD GetFileVersionInfoSize(const std::string& fileName, DWORD* handle);

// Copies the version block into data. A size below the block's answers FALSE with
// ERROR_INSUFFICIENT_BUFFER and writes nothing.
BOOL GetFileVersionInfo(const std::string& fileName, DWORD handle, DWORD size, void* data);

// Looks up a value by path without regard to case: "\" the fixed file information,
// "\VarFileInfo\Translation" the (language, code page) pairs, "\StringFileInfo\040904B0\Name"
// a text. *buffer points into the block and *length is the value's length in bytes (for "\"
// the size of VS_FIXEDFILEINFO). A text is not necessarily terminated within its length.
BOOL VerQueryValue(const void* block, const std::string& subBlock, void** buffer,
                   unsigned int* length);

}  // namespace win
