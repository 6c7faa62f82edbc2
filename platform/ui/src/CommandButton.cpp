/*
 * Stores a button's caption, picture and default and cancel flags, and lets code press the button.
 */
#include "ui/CommandButton.h"

namespace ui {

void CommandButton::Caption(const std::string& value) {
    if (value == caption_)
        return;
    caption_ = value;
    Touch();
}

void CommandButton::Default(bool value) {
    default_ = value;
    Touch();
}

void CommandButton::Cancel(bool value) {
    cancel_ = value;
    Touch();
}

void CommandButton::Value(bool value) {
    // True acts as a click and is not stored; false does nothing.
    if (value)
        OnClick.Raise();
}

void CommandButton::Picture(const ui::Picture& value) {
    picture_ = value;
    Touch();
}

}  // namespace ui
