/*
 * Keeps the option buttons of one container exclusive: turning one on clears its siblings' value_
 * directly.
 */
#include "ui/OptionButton.h"

namespace ui {

void OptionButton::Caption(const std::string& value) {
    if (value == caption_)
        return;
    caption_ = value;
    Touch();
}

void OptionButton::Value(bool value) {
    if (value == value_)
        return;
    value_ = value;
    Touch();
    if (!value)
        return;
    if (Control* group = Container()) {
        for (const auto& sibling : group->Children()) {
            auto other = As<OptionButton>(sibling);
            if (other && other.get() != this && other->value_) {
                other->value_ = false;
                other->Touch();
            }
        }
    }
    // Raised after the group is settled, so a handler sees one button on. Turning a button off
    // raises nothing.
    OnClick.Raise();
}

}  // namespace ui
