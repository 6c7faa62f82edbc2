/*
 * Holds a text box's text and selection. The setters keep selStart_ within the text and selStart_
 * + selLength_ no greater than its size, which SelText needs for its substr and replace. Positions
 * count bytes of the std::string.
 */
#include "ui/TextBox.h"

#include <algorithm>

#include "ui/Constants.h"

namespace ui {

TextBox::TextBox() {
    BackColor(SystemColor::WindowBackground);
}

void TextBox::Text(const std::string& value) {
    if (value == text_)
        return;
    text_ = value;
    const int size = static_cast<int>(text_.size());
    // The start is cut first because the length's limit depends on it: start 4, length 1 in
    // "hello" become 3 and 0 for "abc".
    selStart_ = std::min(selStart_, size);
    selLength_ = std::min(selLength_, size - selStart_);
    Touch();
    OnChange.Raise();
}

void TextBox::SelStart(int value) {
    selStart_ = std::clamp(value, 0, static_cast<int>(text_.size()));
    selLength_ = 0;
    Touch();
}

void TextBox::SelLength(int value) {
    selLength_ = std::clamp(value, 0, static_cast<int>(text_.size()) - selStart_);
    Touch();
}

std::string TextBox::SelText() const {
    return text_.substr(static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selLength_));
}

void TextBox::SelText(const std::string& value) {
    std::string text = text_;
    text.replace(static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selLength_), value);
    // The caret lands after the inserted text: "X" over "bc" in "abcd" gives "aXd" and caret 2.
    // OnChange is raised just when the text differs.
    const int caret = selStart_ + static_cast<int>(value.size());
    if (text == text_) {
        selStart_ = caret;
        selLength_ = 0;
        Touch();
        return;
    }
    text_ = text;
    selStart_ = caret;
    selLength_ = 0;
    Touch();
    OnChange.Raise();
}

void TextBox::Locked(bool value) {
    locked_ = value;
    Touch();
}

void TextBox::MultiLine(bool value) {
    multiLine_ = value;
    Touch();
}

void TextBox::MaxLength(int value) {
    maxLength_ = value;
}

void TextBox::Alignment(int value) {
    alignment_ = value;
    Touch();
}

}  // namespace ui
