// GPIB resource names as the passports read them: "GPIB<n>::<primary>[::<secondary>][::INSTR]"
// for devices, "GPIB<n>::INTFC" for boards, and aliases (INI sections named by a whole
// resource name) that stand for a device name.
#pragma once

#include <string>
#include <string_view>

#include "passport/PassportCfg.h"
#include "visa/VisaTypes.h"

namespace passport {

inline constexpr int kMaxFields = 10;
// The longest name a session keeps; longer names are refused.
inline constexpr std::size_t kMaxSessionName = 49;
// Names are handled in a copy of this many characters, terminator included.
inline constexpr std::size_t kNameBuffer = 256;

// Resource class codes.
inline constexpr ViInt32 kClassInstr = 1001;
inline constexpr ViInt32 kClassMemacc = 1002;
inline constexpr ViInt32 kClassIntfc = 1003;
inline constexpr ViInt32 kClassBackplane = 1004;
inline constexpr ViInt32 kClassServant = 1005;
inline constexpr ViInt32 kClassSocket = 1006;
// What a board name without a class holds after its last field.
inline constexpr ViInt32 kNoIntfcClass = 2001;

// The interface word: "GPIB" (without regard to case) followed by nothing or by decimal
// digits only, which give the interface number (0 when there are none). Type 1 and true
// for such a word; type 0, number 0 and false for any other.
bool ParseGpibToken(std::string_view token, ViPUInt16 intfType, ViPUInt16 intfNum);

// "instr" 1001, "memacc" 1002, "intfc" 1003, "backplane" 1004, "servant" 1005,
// "socket" 1006 (without regard to case); any other text 0.
ViInt32 ResourceClassCode(std::string_view text);

// A GPIB address lies between 0 and 30.
bool IsValidGpibAddress(ViInt32 value);

struct Alias {
    ViUInt16 intfType = 0;
    ViUInt16 intfNum = 0;
    ViUInt16 primary = 0;
    ViUInt16 secondary = 0;
    ViInt32 kind = 0;
};

// The alias section named exactly like the name, when it gives a "GpibBrdIndex" whose
// interface section has the passport's own key (aliasKey).
bool LookupAlias(const PassportCfg& cfg, const std::string& aliasKey, std::string_view name,
                 Alias* alias);

// Parses a device name into fields (field 1 first; numbers or class codes) and their count,
// the implied class INSTR included. An alias is rewritten in canonical form in the name
// buffer, which must hold kNameBuffer characters, and sets *aliasFlag.
ViStatus ParseInstrName(const PassportCfg& cfg, const std::string& aliasKey, ViChar* name,
                        ViPUInt16 intfType, ViPUInt16 intfNum, int maxFields, ViInt32* fields,
                        int* count, ViPUInt16 aliasFlag);

// Parses a board name; the count is the number of pieces after the interface word.
ViStatus ParseIntfcName(const PassportCfg& cfg, ViConstString name, ViPUInt16 intfType,
                        ViPUInt16 intfNum, int maxFields, ViInt32* fields, int* count);

}  // namespace passport
