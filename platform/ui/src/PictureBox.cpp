/*
 * Stores the box's settings and calls Touch after a write; BorderStyle skips both for an equal
 * value.
 */
#include "ui/PictureBox.h"

namespace ui {

void PictureBox::Picture(const ui::Picture& value) {
    picture_ = value;
    Touch();
}

void PictureBox::BorderStyle(int value) {
    if (value == borderStyle_)
        return;
    borderStyle_ = value;
    Touch();
}

void PictureBox::Stretch(bool value) {
    stretch_ = value;
    Touch();
}

}  // namespace ui
