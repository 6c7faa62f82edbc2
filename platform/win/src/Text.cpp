/*
 * Changes and compares ASCII case in byte strings and encodes code points as UTF-8. CompareText
 * orders two strings by their folded bytes, a word at a time where byte order allows, while the
 * prefix and suffix tests cut a slice of matching length and hand it to SameText. The functions
 * share no state.
 */
#include "win/Text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace win {

std::string LowerAscii(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), ToLowerAscii);
    return out;
}

std::string UpperAscii(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), ToUpperAscii);
    return out;
}

int CompareText(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Eight bytes at a time, folded; the first byte that differs decides.
        for (; i + 8 <= n; i += 8) {
            std::uint64_t x;
            std::uint64_t y;
            std::memcpy(&x, a.data() + i, 8);
            std::memcpy(&y, b.data() + i, 8);
            x = FoldAscii8(x);
            y = FoldAscii8(y);
            if (x != y) {
                // The lowest set bit of x ^ y lies in the first differing byte, and clearing its
                // low three bits gives that byte's start: bit 19 gives shift 16, the third byte.
                const int shift = std::countr_zero(x ^ y) & ~7;
                return ((x >> shift) & 0xFF) < ((y >> shift) & 0xFF) ? -1 : 1;
            }
        }
    }
    // Unsigned bytes put 0x80 and above after ASCII, as the masked bytes above do.
    for (; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(ToLowerAscii(a[i]));
        const auto cb = static_cast<unsigned char>(ToLowerAscii(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    // With the shared part equal, the shorter string sorts first.
    return a.size() < b.size() ? -1 : 1;
}

bool StartsWithText(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
}

bool EndsWithText(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && SameText(s.substr(s.size() - suffix.size()), suffix);
}

void AppendUtf8(std::string& out, std::uint32_t code) {
    // Zero is replaced too, so that no embedded NUL ends a C string early; surrogates have no
    // valid UTF-8 form.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace win
