// One entry of NI-VISA's passport list: a subkey of the IoLibraries key with its
// "LibraryDescription", "LibraryPath" and "LibraryEnabled".
#pragma once

#include <cstdint>
#include <string>

namespace store {

// HKEY_LOCAL_MACHINE key of the passport list, one subkey per passport.
inline constexpr const char* kPassportListKey =
    "SOFTWARE\\National Instruments\\NI-VISA for Windows 95/NT\\CurrentVersion\\IoLibraries";

class Passport {
  public:
    // Enabled, Name and Description raise 0x80000009 (source "VISA Passport") until the
    // entry was read.
    bool Enabled() const;
    // Marks the passport changed, also when the flag stays as it was.
    void Enabled(bool enabled);
    const std::string& Name() const;
    // With its environment references expanded when it is stored as REG_EXPAND_SZ.
    const std::string& Description() const;
    bool IsDirty() const { return state_ == State::Changed; }

    // Reads the entry of that subkey name; any failure raises E_FAIL "Initialization
    // failed." and leaves the passport as it was.
    void Initialize(const std::string& passportKey);
    // Writes a changed entry: description and path exactly as read (text and type), the
    // flag as a DWORD 1 or 0. Any failure raises E_FAIL "Save failed."; values written
    // before it stay written and the passport stays changed.
    void Save();

  private:
    enum class State { NotRead, AsStored, Changed };
    // A text value as the registry holds it.
    struct StoredText {
        std::string text;
        std::int32_t type = 1;
    };

    void CheckRead() const;

    std::string name_;
    std::string description_;
    StoredText storedDescription_;
    StoredText storedPath_;
    bool enabled_ = false;
    State state_ = State::NotRead;
};

}  // namespace store
