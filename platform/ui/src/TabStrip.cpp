/*
 * Manages a strip's tabs, its selection and the area left for page content. The strip keeps
 * selected_ as a raw pointer into the tab list, so the list's Remove and Clear must mend it. Tabs
 * reach the strip through owner_, null once they leave it.
 */
#include "ui/TabStrip.h"

#include <algorithm>

#include "ui/Application.h"
#include "ui/Errors.h"

namespace ui {

void Tab::Caption(const std::string& value) {
    caption_ = value;
    if (owner_)
        owner_->Touch();
}

bool Tab::Selected() const {
    return owner_ && owner_->SelectedItem() == this;
}

void Tab::Selected(bool value) {
    if (value && owner_)
        owner_->SelectedItem(this);
}

Tab& TabStrip::TabList::Add(std::optional<int> index, const std::string& key,
                            const std::string& caption) {
    auto tab = std::make_shared<Tab>();
    tab->owner_ = &owner_;
    tab->caption_ = caption;
    Tab& added = Insert(index, key, tab);
    // The first tab added becomes the selection without OnClick.
    if (!owner_.selected_)
        owner_.selected_ = &added;
    owner_.Touch();
    return added;
}

void TabStrip::TabList::Remove(int index) {
    Tab& tab = Item(index);
    // Noted before the removal, which may destroy the tab. Afterwards the new first tab takes
    // over, or null if none is left.
    const bool wasSelected = owner_.selected_ == &tab;
    tab.owner_ = nullptr;
    KeyedList::Remove(index);
    if (wasSelected)
        owner_.selected_ = Count() > 0 ? &Item(1) : nullptr;
    owner_.Touch();
}

void TabStrip::TabList::Remove(const std::string& key) {
    Remove(Item(key).Index());
}

void TabStrip::TabList::Clear() {
    for (const auto& tab : Items())
        tab->owner_ = nullptr;
    KeyedList::Clear();
    owner_.selected_ = nullptr;
    owner_.Touch();
}

TabStrip::TabStrip() : tabs_(*this) {}

// A strip's selection can't be cleared here: null is refused like another strip's tab. OnClick is
// raised even for the tab already selected.
void TabStrip::SelectedItem(Tab* tab) {
    if (!tab || tab->Owner() != this)
        throw Error(ErrorNumber::InvalidValue, TypeName());
    if (tab != selected_) {
        selected_ = tab;
        Touch();
    }
    OnClick.Raise();
}

float TabStrip::TabRowHeight() const {
    // 21 pixels in twips: at 15 twips per pixel, 315.
    return 21 * App().Screen().TwipsPerPixelY();
}

float TabStrip::ClientLeft() const {
    return Left() + 2 * App().Screen().TwipsPerPixelX();
}
float TabStrip::ClientTop() const {
    return Top() + TabRowHeight() + 2 * App().Screen().TwipsPerPixelY();
}
float TabStrip::ClientWidth() const {
    // Takes 2 pixels off each side; at 15 twips a width of 3000 leaves 2940. A strip too narrow
    // gives 0, not a negative width.
    return std::max(0.0f, Width() - 4 * App().Screen().TwipsPerPixelX());
}
float TabStrip::ClientHeight() const {
    return std::max(0.0f, Height() - TabRowHeight() - 4 * App().Screen().TwipsPerPixelY());
}

}  // namespace ui
