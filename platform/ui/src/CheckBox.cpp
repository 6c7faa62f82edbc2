/*
 * Holds a check box's caption and its state of 0, 1 or 2, where a change of state from code also
 * raises Click.
 */
#include "ui/CheckBox.h"

#include "ui/Errors.h"

namespace ui {

void CheckBox::Caption(const std::string& value) {
    if (value == caption_)
        return;
    caption_ = value;
    Touch();
}

void CheckBox::Value(int value) {
    if (value < 0 || value > 2)
        throw Error(ErrorNumber::InvalidValue, TypeName());
    // Setting the current state again raises no Click.
    if (value == value_)
        return;
    value_ = value;
    Touch();
    OnClick.Raise();
}

}  // namespace ui
