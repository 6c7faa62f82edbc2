// What list boxes and combo boxes share: the entries, each with a text and a number
// (ItemData), and the selected entry ListIndex (-1 for none). A change of ListIndex, in
// code or by the user, raises Click.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/Control.h"

namespace ui {

class ListControl : public Control {
  public:
    ListControl();

    // Appends, or inserts at index (0 to ListCount; 5 beyond); a sorted list puts the
    // entry in its place without regard to case.
    void AddItem(const std::string& item, std::optional<int> index = std::nullopt);
    // 5 for an index that does not exist. Removing the selected entry leaves none selected.
    void RemoveItem(int index);
    void Clear();
    // An index at or past the end reads as ""; a negative one raises 381, as does
    // writing one that does not exist.
    std::string List(int index) const;
    void List(int index, const std::string& value);
    int ListCount() const { return static_cast<int>(entries_.size()); }
    int ListIndex() const { return listIndex_; }
    // 380 outside -1 to ListCount - 1.
    void ListIndex(int value);
    std::int32_t ItemData(int index) const;
    void ItemData(int index, std::int32_t value);
    // Where the last AddItem put its entry.
    int NewIndex() const { return newIndex_; }
    bool Sorted() const { return sorted_; }
    void Sorted(bool value) { sorted_ = value; }
    // The first index that matches the text without regard to case, or -1.
    int FindText(const std::string& text) const;

  protected:
    // Called after ListIndex changed, before Click.
    virtual void SelectionChanged() {}
    // Called after Clear.
    virtual void Cleared() {}
    void SetListIndexQuietly(int value);

  private:
    struct Entry {
        std::string text;
        std::int32_t data = 0;
    };
    void CheckIndex(int index) const;

    std::vector<Entry> entries_;
    int listIndex_ = -1;
    int newIndex_ = -1;
    bool sorted_ = false;
};

}  // namespace ui
