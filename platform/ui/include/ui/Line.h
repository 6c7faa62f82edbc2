// A line drawn on its container from (X1, Y1) to (X2, Y2).
#pragma once

#include <cstdint>
#include <string>

#include "ui/Control.h"

namespace ui {

// Keeps two end points, a colour and a width; the four coordinates can be read singly but are set
// together through Points.
class Line : public Control {
  public:
    std::string TypeName() const override { return "Line"; }
    bool CanFocus() const override { return false; }

    float X1() const { return x1_; }
    float Y1() const { return y1_; }
    float X2() const { return x2_; }
    float Y2() const { return y2_; }
    void Points(float x1, float y1, float x2, float y2);
    std::int32_t BorderColor() const { return borderColor_; }
    void BorderColor(std::int32_t value);
    int BorderWidth() const { return borderWidth_; }
    void BorderWidth(int value);

  private:
    float x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    // The literal is above the signed 32-bit maximum, hence the cast; the same bits then read as
    // -2147483640.
    std::int32_t borderColor_ = static_cast<std::int32_t>(0x80000008u);
    int borderWidth_ = 1;
};

}  // namespace ui
