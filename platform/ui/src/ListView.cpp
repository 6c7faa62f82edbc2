/*
 * Holds the columns and items of a list view, its single selected item, and the arithmetic that
 * turns points into rows. Columns and items point back to their view and report changes through
 * ItemChanged, while their collections set that pointer when adding. An item is taken out of the
 * selection and loses its owner before the collection lets it go. HitTest and PointOf use the same
 * row and header heights, so a point from one leads back to the same item in the other.
 */
#include "ui/ListView.h"

#include <algorithm>
#include <cmath>

#include "ui/Application.h"
#include "ui/Errors.h"

namespace ui {

void ColumnHeader::Text(const std::string& value) {
    text_ = value;
    // An item can exist without a view, for example after removal; its text still changes but
    // nobody is notified.
    if (owner_)
        owner_->ItemChanged();
}

void ColumnHeader::Width(float value) {
    if (value < 0)
        throw Error(ErrorNumber::InvalidValue, "ListView");
    if (value == width_)
        return;
    width_ = value;
    if (owner_)
        owner_->ItemChanged();
}

void ColumnHeader::Alignment(int value) {
    alignment_ = value;
    if (owner_)
        owner_->ItemChanged();
}

void ListItem::Text(const std::string& value) {
    if (value == text_)
        return;
    text_ = value;
    if (owner_)
        owner_->ItemChanged();
}

// Sub-items count from 1, and the item's own text takes the first column. Three columns therefore
// allow 1 and 2; with one column, no columns or no owner, no index is valid.
void ListItem::CheckSubItem(int i) const {
    const int columns = owner_ ? owner_->ColumnHeaders().Count() : 0;
    if (i < 1 || i >= std::max(columns, 1))
        throw Error(ErrorNumber::InvalidValue, "ListView");
}

std::string ListItem::SubItems(int i) const {
    CheckSubItem(i);
    const auto at = static_cast<std::size_t>(i - 1);
    // A valid sub-item that was not set yet reads as empty.
    return at < subItems_.size() ? subItems_[at] : "";
}

void ListItem::SubItems(int i, const std::string& value) {
    CheckSubItem(i);
    const auto at = static_cast<std::size_t>(i - 1);
    // Storage grows on demand: setting sub-item 3 first makes three slots and fills the last.
    if (subItems_.size() <= at)
        subItems_.resize(at + 1);
    subItems_[at] = value;
    if (owner_)
        owner_->ItemChanged();
}

bool ListItem::Selected() const {
    return owner_ && owner_->SelectedItem() == this;
}

void ListItem::Selected(bool value) {
    if (!owner_)
        return;
    if (value) {
        // The view holds the selection, so selecting this item deselects the previous one.
        owner_->SelectedItem(this);
    } else if (Selected()) {
        // Clearing an item that is not selected leaves the other selection alone.
        owner_->SelectedItem(nullptr);
    }
}

void ListItem::SmallIcon(const std::string& value) {
    smallIcon_ = value;
    if (owner_)
        owner_->ItemChanged();
}

ColumnHeader& ListView::Columns::Add(std::optional<int> index, const std::string& key,
                                     const std::string& text, std::optional<float> width,
                                     int alignment) {
    auto column = std::make_shared<ColumnHeader>();
    column->owner_ = &owner_;
    column->text_ = text;
    if (width) {
        // Checked before the insert, so a bad width leaves the columns unchanged.
        if (*width < 0)
            throw Error(ErrorNumber::InvalidValue, "ListView");
        column->width_ = *width;
    }
    column->alignment_ = alignment;
    ColumnHeader& added = Insert(index, key, column);
    owner_.ItemChanged();
    return added;
}

void ListView::Columns::Clear() {
    KeyedList::Clear();
    owner_.ItemChanged();
}

ListItem& ListView::Items::Add(std::optional<int> index, const std::string& key,
                               const std::string& text) {
    auto item = std::make_shared<ListItem>();
    item->owner_ = &owner_;
    item->text_ = text;
    ListItem& added = Insert(index, key, item);
    owner_.ItemChanged();
    return added;
}

void ListView::Items::Remove(int index) {
    ListItem& item = Item(index);
    // The selection and the back pointer go first, because removal may destroy the item. Someone
    // still holding it then has an item without an owner.
    owner_.Forget(&item);
    item.owner_ = nullptr;
    KeyedList::Remove(index);
    owner_.ItemChanged();
}

void ListView::Items::Remove(const std::string& key) {
    // Turns the key into a position so that both forms share the same cleanup.
    Remove(Item(key).Index());
}

void ListView::Items::Clear() {
    // Detaches the items while the list still holds them.
    for (const auto& item : KeyedList::Items()) {
        owner_.Forget(item.get());
        item->owner_ = nullptr;
    }
    KeyedList::Clear();
    owner_.ItemChanged();
}

ListView::ListView() : columns_(*this), items_(*this) {
    BackColor(SystemColor::WindowBackground);
}

void ListView::View(int value) {
    view_ = value;
    Touch();
}

void ListView::FullRowSelect(bool value) {
    fullRowSelect_ = value;
    Touch();
}

void ListView::HideSelection(bool value) {
    hideSelection_ = value;
    Touch();
}

void ListView::HotTracking(bool value) {
    hotTracking_ = value;
    Touch();
}

void ListView::GridLines(bool value) {
    gridLines_ = value;
    Touch();
}

// Null clears the selection; an item of another view is refused.
void ListView::SelectedItem(ListItem* item) {
    if (item && item->Owner() != this)
        throw Error(ErrorNumber::InvalidCall, TypeName());
    if (item == selected_)
        return;
    selected_ = item;
    Touch();
}

void ListView::Forget(ListItem* item) {
    if (selected_ == item)
        selected_ = nullptr;
}

float ListView::RowHeight() const {
    return 16 * App().Screen().TwipsPerPixelY();
}

// Views other than the report have no header, so rows start at the top.
float ListView::HeaderHeight() const {
    return view_ == ListViewStyle::Report ? 17 * App().Screen().TwipsPerPixelY() : 0;
}

// A hit tester, when set, replaces the calculation below. Otherwise rows are counted from the
// first item, and a point below the last one gives null.
ListItem* ListView::HitTest(float x, float y) const {
    if (hitTester_)
        return hitTester_(x, y);
    if (x < 0 || x >= Width() || y < HeaderHeight())
        return nullptr;
    // At 15 twips per pixel the header is 255 and a row 240, so y = 500 gives 245 / 240, row 1.
    // Items count from 1, hence Item(2).
    const auto row = static_cast<int>(std::floor((y - HeaderHeight()) / RowHeight()));
    return row < items_.Count() ? &items_.Item(row + 1) : nullptr;
}

// Gives the middle of the item's row: item 2 at 15 twips per pixel has y = 255 + 240 + 120 = 615.
// In a narrow view x falls back to half the width to stay inside.
std::pair<float, float> ListView::PointOf(const ListItem& item) const {
    const float row = static_cast<float>(item.Index() - 1);
    return {std::min(120.0f, Width() / 2), HeaderHeight() + row * RowHeight() + RowHeight() / 2};
}

}  // namespace ui
