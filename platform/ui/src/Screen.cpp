/*
 * Stores screen-wide settings and calls Touch on the application when a setter changes them; Reset
 * assigns a default-constructed Screen.
 */
#include "ui/Screen.h"

#include "ui/Application.h"

namespace ui {

void Screen::MousePointer(int pointer) {
    if (pointer == mousePointer_)
        return;
    mousePointer_ = pointer;
    App().Touch();
}

void Screen::SizeInPixels(int width, int height) {
    widthPixels_ = width;
    heightPixels_ = height;
    App().Touch();
}

void Screen::TwipsPerPixel(float x, float y) {
    twipsPerPixelX_ = x;
    twipsPerPixelY_ = y;
    App().Touch();
}

void Screen::Reset() {
    *this = Screen();
}

}  // namespace ui
