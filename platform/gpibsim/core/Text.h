// Small text helpers of the simulation. The board drivers stand alone (they link nothing of
// ours but their core), so the core keeps its own ASCII case folding.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gpibsim::text {

std::string Upper(std::string_view text);
bool Same(std::string_view a, std::string_view b);
std::string_view Trim(std::string_view text);

// Data as a double-quoted C string: printable ASCII as it is, \" \\ \n \r \t, else \xHH.
std::string Quote(std::string_view data);
// The reverse for configuration values: \n \r \t \\ \" \xHH; other text as it is.
std::string Unescape(std::string_view text);

// A whole decimal number, or 0x and hex digits; nothing else.
std::optional<long> Number(std::string_view text);

}  // namespace gpibsim::text
