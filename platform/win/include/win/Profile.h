// Profile (INI) functions with the Windows semantics: section and key names without regard
// to case, blanks around names and values trimmed, one pair of surrounding quotes stripped,
// ";" comment lines, the first section of a name wins. A file name without a folder names
// a file of the Windows folder ($TVIO_ROOT/windows); others go through NativePath. A line
// without "=" in a section is a key with an empty value; lines before the first section are
// ignored.
#pragma once

#include <string>

#include "win/Types.h"

namespace win {

// The buffer forms. section null: every section name, each NUL-ended, then one more NUL;
// key null: every key of the section, likewise. A result that does not fit is cut: size - 1
// characters for a value, size - 2 for a list (which still ends in two NULs). Answers the
// number of characters copied, not counting the final NUL.
DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                              char* buffer, DWORD size, const std::string& file);
unsigned GetPrivateProfileInt(const std::string& section, const std::string& key, int defaultValue,
                              const std::string& file);
// key null removes the section (every section of the name), value null removes the key.
// Answers FALSE on a failed write, and without writing for text that would not read back:
// a line break anywhere, "]" in the section name, a key name that is empty, starts with ";"
// or "[", or holds "=".
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const std::string& file);

DWORD GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                       DWORD size);

// Whole-value forms, never cut.
std::string ProfileString(const std::string& section, const std::string& key,
                          const std::string& defaultValue, const std::string& file);
bool ProfileSectionNames(const std::string& file, std::string* namesWithNuls);

}  // namespace win
