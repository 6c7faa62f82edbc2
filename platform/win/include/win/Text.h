// ASCII case folding: the one "without regard to case" comparison of the system.
#pragma once

#include <cstdint>
#include <cstring>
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

// The eight bytes with 'A'..'Z' turned to 'a'..'z', every other byte as it is.
inline std::uint64_t FoldAscii8(std::uint64_t x) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const std::uint64_t low = x & ~kHigh;
    // Per byte, the high bit is set where its low seven bits are at least 'A', and where
    // they are past 'Z'; no sum carries into the next byte.
    const std::uint64_t fromA = low + kOnes * (0x80 - 'A');
    const std::uint64_t pastZ = low + kOnes * (0x80 - 'Z' - 1);
    const std::uint64_t upper = fromA & ~pastZ & ~x & kHigh;
    return x | (upper >> 2);
}

// Hashing and equality without regard to case, for unordered containers; both take any
// text, so a lookup needs no folded copy of its key. The hash reads eight bytes at a time,
// its low bits depend on every byte, and its value is for this process only.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
        const char* at = text.data();
        std::size_t left = text.size();
        std::uint64_t hash = (left + 1) * 0xC2B2AE3D27D4EB4Full;
        while (left >= 8) {
            std::uint64_t word;
            std::memcpy(&word, at, 8);
            hash = (hash ^ FoldAscii8(word)) * kMul;
            hash ^= hash >> 29;
            at += 8;
            left -= 8;
        }
        if (left) {
            std::uint64_t word = 0;
            std::memcpy(&word, at, left);
            hash = (hash ^ FoldAscii8(word)) * kMul;
        }
        hash ^= hash >> 31;
        hash *= 0xBF58476D1CE4E5B9ull;
        hash ^= hash >> 32;
        return static_cast<std::size_t>(hash);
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
