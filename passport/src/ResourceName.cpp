#include "passport/ResourceName.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "win/Text.h"

namespace passport {

namespace {

constexpr std::size_t kMaxPieces = 11;
constexpr ViUInt16 kGpib = VI_INTF_GPIB;

// The fields of a name, separated by "::", at most kMaxPieces; nothing when a field is
// empty or holds a lone ":" (a name of another form).
std::optional<std::vector<std::string_view>> Pieces(std::string_view name) {
    std::vector<std::string_view> pieces;
    for (;;) {
        const std::size_t end = name.find("::");
        const std::string_view piece = name.substr(0, end);
        if (piece.empty() || piece.find(':') != std::string_view::npos)
            return std::nullopt;
        if (pieces.size() < kMaxPieces)
            pieces.push_back(piece);
        if (end == std::string_view::npos)
            return pieces;
        name.remove_prefix(end + 2);
    }
}

// A field wholly of decimal digits, kept from overflowing (any value above an address is as
// wrong as a huge one); nothing for any other text, which would name a device the user did
// not mean.
std::optional<ViInt32> DecimalField(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    ViInt32 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        if (value < 1000000)
            value = value * 10 + (c - '0');
    }
    return value;
}

bool NameFits(ViConstString name) {
    return std::strlen(name) < kNameBuffer;
}

}  // namespace

bool ParseGpibToken(std::string_view token, ViPUInt16 intfType, ViPUInt16 intfNum) {
    *intfType = 0;
    *intfNum = 0;
    if (token.size() < 4 || !win::SameText(token.substr(0, 4), "gpib"))
        return false;
    unsigned number = 0;
    for (const char c : token.substr(4)) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + static_cast<unsigned>(c - '0');
        if (number > 0xFFFF)
            return false;
    }
    *intfType = kGpib;
    *intfNum = static_cast<ViUInt16>(number);
    return true;
}

ViInt32 ResourceClassCode(std::string_view text) {
    static constexpr std::pair<const char*, ViInt32> kClasses[] = {
        {"instr", kClassInstr},         {"memacc", kClassMemacc},   {"intfc", kClassIntfc},
        {"backplane", kClassBackplane}, {"servant", kClassServant}, {"socket", kClassSocket}};
    for (const auto& [word, code] : kClasses) {
        if (win::SameText(text, word))
            return code;
    }
    return 0;
}

bool IsValidGpibAddress(ViInt32 value) {
    return value >= 0 && value <= 30;
}

bool LookupAlias(const PassportCfg& cfg, const std::string& aliasKey, std::string_view name,
                 Alias* alias) {
    const std::string section(name);
    const ViInt16 n = cfg.ReadIniShort(section, "GpibBrdIndex", PassportCfg::kAbsent);
    if (n == PassportCfg::kAbsent)
        return false;
    if (cfg.ReadIniShort(PassportCfg::InterfaceSection(n), aliasKey, PassportCfg::kAbsent) ==
        PassportCfg::kAbsent) {
        return false;
    }
    alias->intfType = kGpib;
    alias->intfNum = static_cast<ViUInt16>(n);
    alias->primary = static_cast<ViUInt16>(cfg.ReadIniShort(section, "pad", 16));
    alias->secondary = static_cast<ViUInt16>(cfg.ReadIniShort(section, "sad", 0));
    alias->kind = kClassInstr;
    return true;
}

namespace {

// The steps both parses share: the interface word, then the fields. onlyClass is the one
// class the table serves.
ViStatus ParseFields(const PassportCfg& cfg, ViConstString name, ViPUInt16 intfType,
                     ViPUInt16 intfNum, int maxFields, ViInt32* fields, int* count,
                     ViInt32 onlyClass, bool* classGiven) {
    // The whole name is checked before the configuration, so a malformed name is the same
    // error from every passport whichever interfaces it serves.
    const auto pieces = Pieces(name);
    if (!pieces || !ParseGpibToken((*pieces)[0], intfType, intfNum))
        return VI_ERROR_INV_RSRC_NAME;
    *classGiven = false;
    *count = 0;
    for (std::size_t i = 1; i < pieces->size(); ++i) {
        const std::string_view piece = (*pieces)[i];
        if (*count >= maxFields) {
            *intfType = 0;
            return VI_ERROR_INV_RSRC_NAME;
        }
        ViInt32 field = ResourceClassCode(piece);
        if (field != 0) {
            if (field != onlyClass) {
                *intfType = 0;
                return VI_ERROR_INV_RSRC_NAME;
            }
            *classGiven = true;
        } else {
            const auto number = DecimalField(piece);
            if (!number || (i <= 2 && !IsValidGpibAddress(*number))) {
                *intfType = 0;
                return VI_ERROR_INV_RSRC_NAME;
            }
            field = *number;
        }
        fields[(*count)++] = field;
    }
    if (!cfg.IsInterfaceConfigured(*intfNum)) {
        *intfType = 0;
        *intfNum = 0;
        return VI_ERROR_INTF_NUM_NCONFIG;
    }
    return VI_SUCCESS;
}

}  // namespace

ViStatus ParseInstrName(const PassportCfg& cfg, const std::string& aliasKey, ViChar* name,
                        ViPUInt16 intfType, ViPUInt16 intfNum, int maxFields, ViInt32* fields,
                        int* count, ViPUInt16 aliasFlag) {
    *intfType = 0;
    *intfNum = 0;
    *aliasFlag = 0;
    if (!name || !*name || !NameFits(name))
        return VI_ERROR_INV_RSRC_NAME;
    if (Alias alias; LookupAlias(cfg, aliasKey, name, &alias)) {
        // Canonical names are short; the buffer always has room for one.
        if (alias.secondary != 0) {
            std::snprintf(name, kNameBuffer, "GPIB%d::%d::%d::INSTR", alias.intfNum, alias.primary,
                          alias.secondary);
        } else {
            std::snprintf(name, kNameBuffer, "GPIB%d::%d::INSTR", alias.intfNum, alias.primary);
        }
        *aliasFlag = 1;
    }
    bool classGiven = false;
    const ViStatus status = ParseFields(cfg, name, intfType, intfNum, maxFields, fields, count,
                                        kClassInstr, &classGiven);
    if (status < 0)
        return status;
    if (!classGiven) {
        // The implied INSTR needs a field of its own.
        if (*count >= maxFields) {
            *intfType = 0;
            return VI_ERROR_INV_RSRC_NAME;
        }
        fields[(*count)++] = kClassInstr;
    }
    return VI_SUCCESS;
}

ViStatus ParseIntfcName(const PassportCfg& cfg, ViConstString name, ViPUInt16 intfType,
                        ViPUInt16 intfNum, int maxFields, ViInt32* fields, int* count) {
    *intfType = 0;
    *intfNum = 0;
    if (!name || !*name || !NameFits(name))
        return VI_ERROR_INV_RSRC_NAME;
    bool classGiven = false;
    const ViStatus status = ParseFields(cfg, name, intfType, intfNum, maxFields, fields, count,
                                        kClassIntfc, &classGiven);
    if (status < 0)
        return status;
    // Not counted; only marks that no class was given, where there is room for it.
    if (!classGiven && *count < maxFields)
        fields[*count] = kNoIntfcClass;
    return VI_SUCCESS;
}

}  // namespace passport
