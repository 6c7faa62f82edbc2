/*
 * Keeps a number between two limits and steps it up or down, mirroring it in a linked TextBox or
 * Label. A step starts from the number typed in the TextBox, if its whole text is one, then
 * applies the increment and the wrap rule. The result goes through Value, which checks the range,
 * rewrites the buddy and then raises OnChange.
 */
#include "ui/UpDown.h"

#include <algorithm>
#include <charconv>

#include "ui/Errors.h"
#include "ui/Label.h"
#include "ui/TextBox.h"

namespace ui {

void UpDown::Value(int value) {
    if (value < std::min(min_, max_) || value > std::max(min_, max_)) {
        throw Error(ErrorNumber::InvalidValue, TypeName());
    }
    if (value == value_)
        return;
    value_ = value;
    Touch();
    WriteBuddy();
    OnChange.Raise();
}

void UpDown::Min(int value) {
    min_ = value;
    Touch();
}

void UpDown::Max(int value) {
    max_ = value;
    Touch();
}

void UpDown::Step(bool up) {
    int current = value_;
    if (auto text = As<TextBox>(buddy_.lock())) {
        int number = 0;
        const std::string& s = text->Text();
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), number);
        if (ec == std::errc() && end == s.data() + s.size())
            current = number;
    }
    const int low = std::min(min_, max_), high = std::max(min_, max_);
    // Up moves towards max_, even when that is the smaller limit: with min_ 10, max_ 0 and
    // increment 1, up takes 5 to 4.
    const int direction = (up ? 1 : -1) * (max_ >= min_ ? 1 : -1);
    long next = static_cast<long>(current) + direction * increment_;
    if (next > high)
        next = wrap_ ? low : high;
    if (next < low)
        next = wrap_ ? high : low;
    if (static_cast<int>(next) != value_) {
        Value(static_cast<int>(next));
    } else if (current != value_) {
        // The value stays but the typed text is stale: with value_ and max_ 30, no wrap and 50
        // typed, the step clamps to 30 and the text is put back.
        WriteBuddy();
    }
    if (up) {
        OnUpClick.Raise();
    } else {
        OnDownClick.Raise();
    }
}

void UpDown::WriteBuddy() {
    if (!syncBuddy_)
        return;
    auto buddy = buddy_.lock();
    if (auto text = As<TextBox>(buddy)) {
        text->Text(std::to_string(value_));
    } else if (auto label = As<Label>(buddy)) {
        label->Caption(std::to_string(value_));
    }
}

}  // namespace ui
