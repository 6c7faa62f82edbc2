/*
 * Holds a tree of menu items, each with an id under which it can be looked up while it exists. A
 * parent owns its items through shared pointers, and the items point back to the parent and the
 * form. Changes go up through Touch to the form, or to the application when there is no form.
 */
#include "ui/Menu.h"

#include <unordered_map>

#include "ui/Application.h"
#include "ui/Form.h"

namespace ui {

namespace {

// Never destroyed, like the application: a control may go after static destruction began.
std::unordered_map<std::uint64_t, Menu*>& Registry() {
    static auto* registry = new std::unordered_map<std::uint64_t, Menu*>;
    return *registry;
}

}  // namespace

Menu::Menu() {
    static std::uint64_t last = 0;
    // Ids start at 1 and count up, so an id kept from a destroyed menu finds null and not a newer
    // one.
    id_ = ++last;
    Registry()[id_] = this;
}

Menu::~Menu() {
    Registry().erase(id_);
    // Items held elsewhere outlive this menu, so they must lose their pointers to it and to the
    // form.
    for (auto& item : items_) {
        item->parent_ = nullptr;
        item->Attach(nullptr);
    }
}

Menu* Menu::FromId(std::uint64_t id) {
    auto it = Registry().find(id);
    return it == Registry().end() ? nullptr : it->second;
}

void Menu::Caption(const std::string& value) {
    if (value == caption_)
        return;
    caption_ = value;
    Touch();
}

void Menu::UseMnemonic(bool value) {
    if (value == useMnemonic_)
        return;
    useMnemonic_ = value;
    Touch();
}

void Menu::Checked(bool value) {
    if (value == checked_)
        return;
    checked_ = value;
    Touch();
}

void Menu::Enabled(bool value) {
    if (value == enabled_)
        return;
    enabled_ = value;
    Touch();
}

void Menu::Visible(bool value) {
    if (value == visible_)
        return;
    visible_ = value;
    Touch();
}

std::shared_ptr<Menu> Menu::Add(const std::string& name, const std::string& caption,
                                std::int32_t index) {
    auto item = std::make_shared<Menu>();
    item->name_ = name;
    item->index_ = index;
    item->caption_ = caption;
    item->parent_ = this;
    item->Attach(form_);
    items_.push_back(item);
    Touch();
    return item;
}

// An item counts as enabled when its own flag and those of its ancestors are set.
bool Menu::EffectivelyEnabled() const {
    return enabled_ && (!parent_ || parent_->EffectivelyEnabled());
}

bool Menu::EffectivelyVisible() const {
    return visible_ && (!parent_ || parent_->EffectivelyVisible());
}

// Passes the form down so that the whole subtree reports to the same one.
void Menu::Attach(Form* form) {
    form_ = form;
    for (auto& item : items_)
        item->Attach(form);
}

void Menu::Touch() {
    if (form_) {
        form_->TouchMenus();
    } else {
        App().Touch();
    }
}

}  // namespace ui
