/*
 * Keeps the settings of a status bar and its panels. A panel has no drawing state of its own to
 * mark: its setters call Changed, which passes the change to the owning bar's Touch.
 */
#include "ui/StatusBar.h"

namespace ui {

// A panel outside a bar has a null owner_ and its setters just store.
void StatusPanel::Changed() {
    if (owner_)
        owner_->Touch();
}

void StatusPanel::Text(const std::string& value) {
    if (value == text_)
        return;
    text_ = value;
    Changed();
}

void StatusPanel::Style(int value) {
    style_ = value;
    Changed();
}

void StatusPanel::Picture(const ui::Picture& value) {
    picture_ = value;
    Changed();
}

void StatusPanel::Width(float value) {
    width_ = value;
    Changed();
}

void StatusPanel::MinWidth(float value) {
    minWidth_ = value;
    Changed();
}

void StatusPanel::AutoSize(int value) {
    autoSize_ = value;
    Changed();
}

void StatusPanel::Alignment(int value) {
    alignment_ = value;
    Changed();
}

void StatusPanel::Bevel(int value) {
    bevel_ = value;
    Changed();
}

StatusPanel& StatusBar::PanelList::Add(std::optional<int> index, const std::string& key,
                                       const std::string& text, int style) {
    auto panel = std::make_shared<StatusPanel>();
    // The fields are written directly, not through the setters, so adding a panel causes one
    // Touch, after it is in the list.
    panel->owner_ = &owner_;
    panel->text_ = text;
    panel->style_ = style;
    StatusPanel& added = Insert(index, key, panel);
    owner_.Touch();
    return added;
}

// panels_ gets the bar itself, so that Add can give new panels their owner.
StatusBar::StatusBar() : panels_(*this) {
    Height(300);
    Align(ui::Align::Bottom);
}

void StatusBar::Style(int value) {
    style_ = value;
    Touch();
}

void StatusBar::SimpleText(const std::string& value) {
    simpleText_ = value;
    Touch();
}

}  // namespace ui
