// The passport list: one registry subkey per passport library under
// HKLM "SOFTWARE\National Instruments\NI-VISA for Windows 95/NT\CurrentVersion\IoLibraries".
#pragma once

#include <string>
#include <vector>

namespace visa {

class PassportList {
  public:
    struct Entry {
        std::string name;      // the subkey's name
        std::string path;      // "LibraryPath"
        bool enabled = false;  // "LibraryEnabled" is a DWORD other than 0
    };

    static const char* const kKey;

    // The entries in the registry's subkey order; none when the key is missing.
    static std::vector<Entry> Read();
};

}  // namespace visa
