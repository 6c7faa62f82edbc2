// A list view with column headers and list items; items carry sub-items (one per column
// after the first) and a tag that may hold an object.
//
// A user's click on an item selects it and raises ItemClick; selecting in code raises
// none. A right-click selects the item under the pointer, as the list does by itself.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/Constants.h"
#include "ui/Control.h"
#include "ui/KeyedList.h"

namespace ui {

class ListView;

class ColumnHeader : public KeyedItem {
  public:
    const std::string& Text() const { return text_; }
    void Text(const std::string& value);
    float Width() const { return width_; }
    // 380 for a negative width.
    void Width(float value);
    // 0 left, 1 right, 2 centre.
    int Alignment() const { return alignment_; }
    void Alignment(int value);

  private:
    friend class ListView;
    ListView* owner_ = nullptr;
    std::string text_;
    float width_ = 1440;
    int alignment_ = 0;
};

class ListItem : public KeyedItem {
  public:
    ListView* Owner() const { return owner_; }
    const std::string& Text() const { return text_; }
    void Text(const std::string& value);
    // Sub-item i (1 to the number of columns - 1; 380 beyond): the text of column i + 1.
    std::string SubItems(int i) const;
    void SubItems(int i, const std::string& value);
    const com::Variant& Tag() const { return tag_; }
    void Tag(const com::Variant& value) { tag_ = value; }
    bool Selected() const;
    // Selecting in code raises no ItemClick.
    void Selected(bool value);
    const std::string& SmallIcon() const { return smallIcon_; }
    void SmallIcon(const std::string& value);
    bool EnsureVisible() { return true; }

  private:
    friend class ListView;
    void CheckSubItem(int i) const;
    ListView* owner_ = nullptr;
    std::string text_;
    std::vector<std::string> subItems_;
    com::Variant tag_;
    std::string smallIcon_;
};

class ListView : public Control {
  public:
    ListView();
    std::string TypeName() const override { return "ListView"; }

    class Columns : public KeyedList<ColumnHeader> {
      public:
        explicit Columns(ListView& owner) : KeyedList("ListView"), owner_(owner) {}
        ColumnHeader& Add(std::optional<int> index = std::nullopt, const std::string& key = "",
                          const std::string& text = "", std::optional<float> width = std::nullopt,
                          int alignment = 0);
        void Clear();

      private:
        ListView& owner_;
    };
    class Items : public KeyedList<ListItem> {
      public:
        explicit Items(ListView& owner) : KeyedList("ListView"), owner_(owner) {}
        ListItem& Add(std::optional<int> index = std::nullopt, const std::string& key = "",
                      const std::string& text = "");
        void Remove(int index);
        void Remove(const std::string& key);
        void Clear();

      private:
        ListView& owner_;
    };

    Columns& ColumnHeaders() { return columns_; }
    const Columns& ColumnHeaders() const { return columns_; }
    Items& ListItems() { return items_; }
    const Items& ListItems() const { return items_; }

    int View() const { return view_; }
    void View(int value);
    bool FullRowSelect() const { return fullRowSelect_; }
    void FullRowSelect(bool value);
    bool HideSelection() const { return hideSelection_; }
    void HideSelection(bool value);
    int LabelEdit() const { return labelEdit_; }
    void LabelEdit(int value) { labelEdit_ = value; }
    bool HotTracking() const { return hotTracking_; }
    void HotTracking(bool value);
    bool GridLines() const { return gridLines_; }
    void GridLines(bool value);
    bool Sorted() const { return sorted_; }
    void Sorted(bool value) { sorted_ = value; }

    ListItem* SelectedItem() const { return selected_; }
    // Selecting in code raises no ItemClick; null leaves no item selected.
    void SelectedItem(ListItem* item);

    // The item at a point of the list (twips), or null; a presenter may answer instead.
    ListItem* HitTest(float x, float y) const;
    void HitTester(std::function<ListItem*(float x, float y)> tester) {
        hitTester_ = std::move(tester);
    }
    std::pair<float, float> PointOf(const ListItem& item) const;
    float RowHeight() const;
    float HeaderHeight() const;

    Event<ListItem&> OnItemClick;
    Event<ColumnHeader&> OnColumnClick;

    // Used by the items and columns.
    void ItemChanged() { Touch(); }
    void Forget(ListItem* item);

  private:
    Columns columns_;
    Items items_;
    int view_ = ListViewStyle::Icon;
    bool fullRowSelect_ = false;
    bool hideSelection_ = true;
    int labelEdit_ = LabelEditStyle::Automatic;
    bool hotTracking_ = false;
    bool gridLines_ = false;
    bool sorted_ = false;
    ListItem* selected_ = nullptr;
    std::function<ListItem*(float, float)> hitTester_;
};

}  // namespace ui
