/*
 * Reads one INI file and works out from it which GPIB interfaces exist. Each read passes its own
 * default, and interface n counts as configured when section GPIBn has a MyAddress other than
 * kAbsent. The enumeration methods build on that test and walk the numbers upward to 9, so a
 * caller can feed each result back in until nothing is returned.
 */
#include "passport/PassportCfg.h"

#include "visa/PassportInterface.h"

namespace passport {

namespace {
constexpr int kLastInterface = 9;
}

PassportCfg::PassportCfg(std::string iniPath) : iniPath_(std::move(iniPath)) {}

std::string PassportCfg::InterfaceSection(int n) {
    return "GPIB" + std::to_string(n);
}

ViInt16 PassportCfg::ReadIniShort(const std::string& section, const std::string& key,
                                  ViInt16 defaultValue) const {
    // Preset, so the default is returned even if the call leaves value alone.
    ViInt16 value = defaultValue;
    PpIniShort(iniPath_.c_str(), section.c_str(), key.c_str(), defaultValue, &value);
    return value;
}

ViInt32 PassportCfg::ReadIniLong(const std::string& section, const std::string& key,
                                 ViInt32 defaultValue) const {
    ViInt32 value = defaultValue;
    PpIniLong(iniPath_.c_str(), section.c_str(), key.c_str(), defaultValue, &value);
    return value;
}

bool PassportCfg::ReadIniBool(const std::string& section, const std::string& key,
                              bool defaultValue) const {
    ViChar text[256] = {};
    PpIniString(iniPath_.c_str(), section.c_str(), key.c_str(), defaultValue ? "yes" : "no", text);
    const std::string value(text);
    // Matches anywhere in the text, but only in these two spellings: "Yes" reads as false.
    return value.find("yes") != std::string::npos || value.find("YES") != std::string::npos;
}

bool PassportCfg::IsInterfaceConfigured(int n) const {
    return ReadIniShort(InterfaceSection(n), "MyAddress", kAbsent) != kAbsent;
}

std::optional<ViUInt16> PassportCfg::FirstConfiguredInterface() const {
    // The search starts at n + 1, so -1 makes interface 0 the first candidate.
    return NextConfiguredInterface(-1);
}

std::optional<ViUInt16> PassportCfg::NextConfiguredInterface(int n) const {
    for (int i = n + 1; i <= kLastInterface; ++i) {
        if (IsInterfaceConfigured(i))
            return static_cast<ViUInt16>(i);
    }
    return std::nullopt;
}

}  // namespace passport
