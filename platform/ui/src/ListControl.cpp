/*
 * Keeps the entries of a list together with the selected index, where -1 means no selection.
 * Adding and removing entries shifts the index so that it stays on the same entry. ListIndex
 * reports a new selection through SelectionChanged and then OnClick.
 */
#include "ui/ListControl.h"

#include "ui/Constants.h"
#include "ui/Errors.h"
#include "win/Text.h"

namespace ui {

ListControl::ListControl() {
    BackColor(SystemColor::WindowBackground);
}

void ListControl::CheckIndex(int index) const {
    if (index < 0 || index >= ListCount())
        throw Error(ErrorNumber::InvalidIndex, TypeName());
}

// An explicit index may equal the count, which appends, and it overrides sorting.
void ListControl::AddItem(const std::string& item, std::optional<int> index) {
    int at = ListCount();
    if (index) {
        if (*index < 0 || *index > ListCount())
            throw Error(ErrorNumber::InvalidCall, TypeName());
        at = *index;
    } else if (sorted_) {
        at = 0;
        // Passes equal entries as well, so a duplicate goes after those already there. Adding "b"
        // to "a", "c" gives position 1.
        while (at < ListCount() && win::CompareText(entries_[at].text, item) <= 0)
            ++at;
    }
    entries_.insert(entries_.begin() + at, Entry{item, 0});
    // With no selection the index is -1 and stays so, since at is at least 0.
    if (listIndex_ >= at)
        ++listIndex_;
    newIndex_ = at;
    Touch();
}

void ListControl::RemoveItem(int index) {
    if (index < 0 || index >= ListCount())
        throw Error(ErrorNumber::InvalidCall, TypeName());
    entries_.erase(entries_.begin() + index);
    // Removing the selected entry clears the selection without raising OnClick.
    if (listIndex_ == index) {
        listIndex_ = -1;
    } else if (listIndex_ > index) {
        --listIndex_;
    }
    Touch();
}

void ListControl::Clear() {
    entries_.clear();
    listIndex_ = -1;
    newIndex_ = -1;
    Touch();
    // Called after the reset, so an override sees the empty list.
    Cleared();
}

// Reading past the end gives an empty string, while a negative index throws.
std::string ListControl::List(int index) const {
    if (index < 0)
        throw Error(ErrorNumber::InvalidIndex, TypeName());
    return index < ListCount() ? entries_[static_cast<std::size_t>(index)].text : "";
}

void ListControl::List(int index, const std::string& value) {
    CheckIndex(index);
    entries_[static_cast<std::size_t>(index)].text = value;
    Touch();
}

void ListControl::ListIndex(int value) {
    if (value < -1 || value >= ListCount())
        throw Error(ErrorNumber::InvalidValue, TypeName());
    // Selecting the current entry again raises nothing.
    if (value == listIndex_)
        return;
    listIndex_ = value;
    Touch();
    SelectionChanged();
    OnClick.Raise();
}

// Skips the range check, SelectionChanged and OnClick; the caller has to pass -1 or an existing
// index.
void ListControl::SetListIndexQuietly(int value) {
    if (value == listIndex_)
        return;
    listIndex_ = value;
    Touch();
}

std::int32_t ListControl::ItemData(int index) const {
    CheckIndex(index);
    return entries_[static_cast<std::size_t>(index)].data;
}

void ListControl::ItemData(int index, std::int32_t value) {
    CheckIndex(index);
    entries_[static_cast<std::size_t>(index)].data = value;
}

int ListControl::FindText(const std::string& text) const {
    for (int i = 0; i < ListCount(); ++i) {
        if (win::SameText(entries_[static_cast<std::size_t>(i)].text, text))
            return i;
    }
    return -1;
}

}  // namespace ui
