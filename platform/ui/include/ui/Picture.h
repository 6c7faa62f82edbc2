// A picture: the bytes of an image file (PNG, BMP, GIF or ICO) and its size in pixels.
#pragma once

#include <string>

namespace ui {

struct Picture {
    std::string data;
    int width = 0;   // pixels
    int height = 0;  // pixels

    bool Empty() const { return data.empty(); }
    // The size is read from the file's header; unknown formats keep 0 x 0.
    static Picture FromBytes(std::string bytes);
    bool operator==(const Picture&) const = default;
};

}  // namespace ui
