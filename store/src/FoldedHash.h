// A hash of a text without regard to case (texts equal by win::SameText hash alike), eight
// bytes at a time, for the view build's own tables. Its value is for this process only.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace store {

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

inline std::uint64_t FoldedHash(std::string_view text) {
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
    return hash;
}

}  // namespace store
