// ASCII case folding: the one "without regard to case" comparison of the system.
#pragma once

#include <string>
#include <string_view>

namespace win {

inline char ToLowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}
inline char ToUpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

std::string LowerAscii(std::string_view s);
std::string UpperAscii(std::string_view s);

// Equal without regard to case.
bool SameText(std::string_view a, std::string_view b);

// <0, 0, >0 like strcmp, without regard to case.
int CompareText(std::string_view a, std::string_view b);

// Strict weak ordering without regard to case, for ordered containers.
struct TextLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return CompareText(a, b) < 0; }
};

bool StartsWithText(std::string_view s, std::string_view prefix);
bool EndsWithText(std::string_view s, std::string_view suffix);

}  // namespace win
