/*
 * Stores a line's end points, colour and width, calling Touch after each change so it is noticed.
 */
#include "ui/Line.h"

namespace ui {

void Line::Points(float x1, float y1, float x2, float y2) {
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    Touch();
}

void Line::BorderColor(std::int32_t value) {
    borderColor_ = value;
    Touch();
}

void Line::BorderWidth(int value) {
    borderWidth_ = value;
    Touch();
}

}  // namespace ui
