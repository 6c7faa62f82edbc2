// The passport's configuration object: its INI file and the readers over it.
#pragma once

#include <optional>
#include <string>

#include "visa/VisaTypes.h"

namespace passport {

class PassportCfg {
  public:
    explicit PassportCfg(std::string iniPath);

    const std::string& IniPath() const { return iniPath_; }

    ViInt16 ReadIniShort(const std::string& section, const std::string& key,
                         ViInt16 defaultValue) const;
    ViInt32 ReadIniLong(const std::string& section, const std::string& key,
                        ViInt32 defaultValue) const;
    // Reads the text with "yes" or "no" as its default; true when it contains "yes" or
    // "YES" (so "Yes" reads false).
    bool ReadIniBool(const std::string& section, const std::string& key, bool defaultValue) const;

    // Interface n is configured when section GPIB<n> has a "MyAddress".
    bool IsInterfaceConfigured(int n) const;
    // The lowest configured interface from 0 to 9, or none.
    std::optional<ViUInt16> FirstConfiguredInterface() const;
    // The lowest configured interface above n, up to 9, or none.
    std::optional<ViUInt16> NextConfiguredInterface(int n) const;

    // "GPIB<n>", the section of interface n.
    static std::string InterfaceSection(int n);

    static constexpr ViInt16 kAbsent = 9999;

  private:
    std::string iniPath_;
};

}  // namespace passport
