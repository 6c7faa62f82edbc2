/*
 * Reads a picture's pixel size from the header of its PNG, BMP, GIF or ICO bytes and keeps the
 * bytes unchanged.
 */
#include "ui/Picture.h"

#include <cstdint>
#include <cstdlib>

namespace ui {

namespace {

std::uint32_t Byte(const std::string& s, std::size_t i) {
    // Plain char may be signed; without the cast a byte such as 0x89 would widen to a huge value
    // and spoil the shifts.
    return static_cast<unsigned char>(s[i]);
}
std::uint32_t Be32(const std::string& s, std::size_t i) {
    return Byte(s, i) << 24 | Byte(s, i + 1) << 16 | Byte(s, i + 2) << 8 | Byte(s, i + 3);
}
std::uint32_t Le16(const std::string& s, std::size_t i) {
    return Byte(s, i) | Byte(s, i + 1) << 8;
}
std::int32_t Le32(const std::string& s, std::size_t i) {
    return static_cast<std::int32_t>(Le16(s, i) | Le16(s, i + 2) << 16);
}

}  // namespace

// Each size test covers the last header byte read, as 26 for a BMP height at 22 to 25.
// Unrecognised bytes keep the default width and height.
Picture Picture::FromBytes(std::string bytes) {
    Picture p;
    const std::string& s = bytes;
    if (s.size() >= 24 && s.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
        p.width = static_cast<int>(Be32(s, 16));
        p.height = static_cast<int>(Be32(s, 20));
    } else if (s.size() >= 26 && s.compare(0, 2, "BM") == 0) {
        // A BMP height is negative when its rows run top-down.
        p.width = std::abs(Le32(s, 18));
        p.height = std::abs(Le32(s, 22));
    } else if (s.size() >= 10 &&
               (s.compare(0, 6, "GIF87a") == 0 || s.compare(0, 6, "GIF89a") == 0)) {
        p.width = static_cast<int>(Le16(s, 6));
        p.height = static_cast<int>(Le16(s, 8));
    } else if (s.size() >= 8 && Le16(s, 0) == 0 && Le16(s, 2) == 1) {
        // ICO: the first directory entry; 0 stands for 256.
        p.width = Byte(s, 6) == 0 ? 256 : static_cast<int>(Byte(s, 6));
        p.height = Byte(s, 7) == 0 ? 256 : static_cast<int>(Byte(s, 7));
    }
    p.data = std::move(bytes);
    return p;
}

}  // namespace ui
