// Find expressions: the first line is the expression, every further line a resource name.
// Parsing and matching end within the time limit whatever the input, without exhausting
// the stack.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FindExpression.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t end = text.find('\n');
    const std::string_view expression = text.substr(0, end);
    std::vector<std::string_view> names = {"GPIB0::5::INSTR", "ASRL1::INSTR", "GPIB0::INTFC", ""};
    for (std::string_view rest = end == std::string_view::npos ? "" : text.substr(end + 1);
         !rest.empty();) {
        const std::size_t cut = rest.find('\n');
        names.push_back(rest.substr(0, cut));
        rest = cut == std::string_view::npos ? "" : rest.substr(cut + 1);
    }
    const auto parsed = visa::FindExpression::Parse(expression);
    if (!parsed)
        return 0;
    for (const std::string_view name : names)
        parsed->MatchesName(name);
    parsed->ClauseHolds([](const std::string& attribute) -> std::optional<visa::ClauseValue> {
        if (attribute.size() % 3 == 0)
            return std::nullopt;
        visa::ClauseValue value;
        value.isText = attribute.size() % 3 == 1;
        value.text = "Tolvaner";
        value.bits = attribute.size() * 0x9E3779B97F4A7C15ull;
        value.width = 8 << (attribute.size() % 4);
        value.isSigned = attribute.size() % 2 == 0;
        return value;
    });
    return 0;
}
