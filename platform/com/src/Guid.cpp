/*
 * Converts GUIDs between their braced text form and the binary struct. ParseGuid reports bad text
 * as an empty optional, MakeGuid turns that into runtime error 5, and FormatGuid writes upper-case
 * text that ParseGuid reads back.
 */
#include "com/Guid.h"

#include <cstdio>

#include "com/ComError.h"

namespace com {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // No digit has this value, so ReadHex can tell a bad character from '0'.
    return -1;
}

// Reads `digits` hex digits at text[pos]; false on any other character.
bool ReadHex(const std::string& text, std::size_t pos, int digits, std::uint32_t* value) {
    std::uint32_t v = 0;
    for (int i = 0; i < digits; ++i) {
        const int h = HexValue(text[pos + static_cast<std::size_t>(i)]);
        if (h < 0)
            return false;
        // Each digit shifts the earlier ones up by four bits: "1F" gives 1, then 0x1F. Eight
        // digits just fill the 32 bits.
        v = (v << 4) | static_cast<std::uint32_t>(h);
    }
    *value = v;
    return true;
}

}  // namespace

// The length is tested first, which keeps the fixed indexes here and in the ReadHex calls inside
// the text.
std::optional<GUID> ParseGuid(const std::string& text) {
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
    if (text.size() != 38 || text.front() != '{' || text.back() != '}' || text[9] != '-' ||
        text[14] != '-' || text[19] != '-' || text[24] != '-') {
        return std::nullopt;
    }
    GUID guid;
    std::uint32_t v = 0;
    if (!ReadHex(text, 1, 8, &v))
        return std::nullopt;
    guid.data1 = v;
    if (!ReadHex(text, 10, 4, &v))
        return std::nullopt;
    guid.data2 = static_cast<std::uint16_t>(v);
    if (!ReadHex(text, 15, 4, &v))
        return std::nullopt;
    guid.data3 = static_cast<std::uint16_t>(v);
    // The first two bytes stand before the dash at 24 and the other six after it, hence the step
    // from 22 to 25.
    static constexpr std::size_t bytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (std::size_t i = 0; i < 8; ++i) {
        if (!ReadHex(text, bytePos[i], 2, &v))
            return std::nullopt;
        guid.data4[i] = static_cast<std::uint8_t>(v);
    }
    return guid;
}

GUID MakeGuid(const std::string& text) {
    auto guid = ParseGuid(text);
    if (!guid)
        throw ComError::Runtime(5);
    return *guid;
}

std::string FormatGuid(const GUID& g) {
    // 38 characters and the terminating null.
    char buf[39];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(g.data1), static_cast<unsigned>(g.data2),
                  static_cast<unsigned>(g.data3), g.data4[0], g.data4[1], g.data4[2], g.data4[3],
                  g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
    return buf;
}

}  // namespace com
