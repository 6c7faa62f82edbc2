/*
 * Keeps a toolbar's buttons and image list. Button setters store a value and report through
 * Changed to the toolbar's Touch; some of them first return on an equal value.
 */
#include "ui/Toolbar.h"

namespace ui {

// owner_ is null for a button that belongs to no toolbar; its values are then stored without a
// report.
void ToolbarButton::Changed() {
    if (owner_)
        owner_->Touch();
}

void ToolbarButton::Caption(const std::string& value) {
    caption_ = value;
    Changed();
}

void ToolbarButton::Enabled(bool value) {
    if (value == enabled_)
        return;
    enabled_ = value;
    Changed();
}

void ToolbarButton::Visible(bool value) {
    if (value == visible_)
        return;
    visible_ = value;
    Changed();
}

void ToolbarButton::Value(bool value) {
    if (value == value_)
        return;
    value_ = value;
    Changed();
}

void ToolbarButton::Style(int value) {
    style_ = value;
    Changed();
}

void ToolbarButton::Image(const std::string& value) {
    image_ = value;
    Changed();
}

void ToolbarButton::ToolTipText(const std::string& value) {
    toolTip_ = value;
    Changed();
}

ToolbarButton& Toolbar::ButtonList::Add(std::optional<int> index, const std::string& key,
                                        const std::string& caption, int style,
                                        const std::string& image) {
    auto button = std::make_shared<ToolbarButton>();
    // The fields are set directly so that a new button causes a single Touch, once it has been
    // inserted.
    button->owner_ = &owner_;
    button->caption_ = caption;
    button->style_ = style;
    button->image_ = image;
    ToolbarButton& added = Insert(index, key, button);
    owner_.Touch();
    return added;
}

// The button list gets a reference to this toolbar, from which Add takes each new button's owner.
Toolbar::Toolbar() : buttons_(*this) {
    Height(420);
}

void Toolbar::ImageList(const std::shared_ptr<ui::ImageList>& value) {
    imageList_ = value;
    Touch();
}

}  // namespace ui
