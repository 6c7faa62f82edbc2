/*
 * Keeps a combo box's text in step with its selected row. The drop-down list style accepts only
 * text found in the list; other styles accept any text.
 */
#include "ui/ComboBox.h"

#include "ui/Constants.h"
#include "ui/Errors.h"

namespace ui {

void ComboBox::Style(int value) {
    style_ = value;
    Touch();
}

void ComboBox::SelectionChanged() {
    // With no row selected, a drop-down list goes blank while the other styles keep their text.
    text_ = ListIndex() < 0 ? (style_ == ComboStyle::DropDownList ? "" : text_) : List(ListIndex());
}

void ComboBox::Text(const std::string& value) {
    const int match = FindText(value);
    if (style_ == ComboStyle::DropDownList) {
        if (match < 0)
            throw Error(ErrorNumber::TextReadOnly, TypeName());
        ListIndex(match);
        return;
    }
    SetListIndexQuietly(match);
    if (value == text_)
        return;
    text_ = value;
    Touch();
    OnChange.Raise();
}

void ComboBox::TypeText(const std::string& value) {
    // Typing drops the selection even when the text equals a row, whereas Text selects the match.
    SetListIndexQuietly(-1);
    if (value == text_)
        return;
    text_ = value;
    Touch();
    OnChange.Raise();
}

}  // namespace ui
