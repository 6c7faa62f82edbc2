/*
 * Stores a frame's caption and border style and calls Touch after changes.
 */
#include "ui/Frame.h"

namespace ui {

void Frame::Caption(const std::string& value) {
    if (value == caption_)
        return;
    caption_ = value;
    Touch();
}

void Frame::BorderStyle(int value) {
    borderStyle_ = value;
    Touch();
}

}  // namespace ui
