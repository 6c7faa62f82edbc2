// ASCII case folding: the one "without regard to case" comparison of the system.
#pragma once

#include <cstdint>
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
inline bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && ToLowerAscii(a[i]) != ToLowerAscii(b[i]))
            return false;
    }
    return true;
}

// <0, 0, >0 like strcmp, without regard to case.
int CompareText(std::string_view a, std::string_view b);

// Strict weak ordering without regard to case, for ordered containers.
struct TextLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return CompareText(a, b) < 0; }
};

// Hashing and equality without regard to case, for unordered containers; both take any
// text, so a lookup needs no folded copy of its key.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        // FNV-1a over the folded text.
        std::size_t hash = 1469598103934665603ull;
        for (const char c : text) {
            hash ^= static_cast<unsigned char>(ToLowerAscii(c));
            hash *= 1099511628211ull;
        }
        return hash;
    }
};
struct TextEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return SameText(a, b); }
};

bool StartsWithText(std::string_view s, std::string_view prefix);
bool EndsWithText(std::string_view s, std::string_view suffix);

// Appends a code point as UTF-8; NUL, a surrogate or a value past U+10FFFF becomes U+FFFD.
void AppendUtf8(std::string& out, std::uint32_t code);

}  // namespace win
