/*
 * Maps the selected entry to its text and back; unmatched text deselects.
 */
#include "ui/ListBox.h"

namespace ui {

std::string ListBox::Text() const {
    return ListIndex() < 0 ? "" : List(ListIndex());
}

void ListBox::Text(const std::string& value) {
    ListIndex(FindText(value));
}

}  // namespace ui
