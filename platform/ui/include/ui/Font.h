// The font of a control or form, as far as text measuring needs it.
#pragma once

#include <string>

namespace ui {

struct Font {
    std::string name = "Sans Serif";
    float size = 8.0f;  // points
    bool bold = false;
    bool italic = false;
    bool operator==(const Font&) const = default;
};

}  // namespace ui
