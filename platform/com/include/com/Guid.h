// GUIDs and their registry text form: braced, upper case, 38 characters.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace com {

struct GUID {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};

    bool operator==(const GUID&) const = default;
    auto operator<=>(const GUID&) const = default;
};
using CLSID = GUID;
using IID = GUID;

// "{5456BD90-073D-11D5-9DF7-00A0C9050977}"; letters of either case, braces required.
std::optional<GUID> ParseGuid(const std::string& text);
// Raises 5 on a malformed text; for GUIDs written in the code.
GUID MakeGuid(const std::string& text);
std::string FormatGuid(const GUID& guid);

}  // namespace com
