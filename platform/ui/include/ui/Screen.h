// The screen: its size in twips and the size of one pixel, and the pointer shown over
// every window of the program.
#pragma once

#include <cstdint>

#include "ui/Constants.h"

namespace ui {

class Screen {
  public:
    float Width() const { return static_cast<float>(widthPixels_) * twipsPerPixelX_; }
    float Height() const { return static_cast<float>(heightPixels_) * twipsPerPixelY_; }
    float TwipsPerPixelX() const { return twipsPerPixelX_; }
    float TwipsPerPixelY() const { return twipsPerPixelY_; }

    int MousePointer() const { return mousePointer_; }
    void MousePointer(int pointer);

    // The screen the program runs on; the Qt binding sets the real one, tests their own.
    void SizeInPixels(int width, int height);
    void TwipsPerPixel(float x, float y);
    void Reset();

  private:
    int widthPixels_ = 1024;
    int heightPixels_ = 768;
    float twipsPerPixelX_ = kDefaultTwipsPerPixel;
    float twipsPerPixelY_ = kDefaultTwipsPerPixel;
    int mousePointer_ = MousePointer::Default;
};

}  // namespace ui
