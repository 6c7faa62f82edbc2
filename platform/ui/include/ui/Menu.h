// A menu item of a form: a menu of the menu bar, an item in it, a submenu, or a hidden
// menu used as a popup. A caption of "-" makes a separator.
//
// Items that share a name and carry an Index form a menu control array; elements are
// loaded and unloaded at run time through the form (Form::LoadMenu, UnloadMenu). A
// loaded element copies the properties and Click handlers of the array's lowest element.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "com/Variant.h"
#include "ui/Event.h"

namespace ui {

class Form;

class Menu : public com::IUnknown, public std::enable_shared_from_this<Menu> {
  public:
    Menu();
    ~Menu() override;
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    std::uint64_t Id() const { return id_; }
    static Menu* FromId(std::uint64_t id);

    const std::string& Name() const { return name_; }
    std::int32_t Index() const { return index_; }
    // Made with the window (not loaded at run time).
    bool DesignTime() const { return designTime_; }

    const std::string& Caption() const { return caption_; }
    void Caption(const std::string& value);
    // False: the caption is shown as written, "&" included (for captions that carry
    // names rather than access keys).
    bool UseMnemonic() const { return useMnemonic_; }
    void UseMnemonic(bool value);
    bool Checked() const { return checked_; }
    void Checked(bool value);
    bool Enabled() const { return enabled_; }
    void Enabled(bool value);
    bool Visible() const { return visible_; }
    void Visible(bool value);
    const std::string& Tag() const { return tag_; }
    void Tag(const std::string& value) { tag_ = value; }
    std::int32_t HelpContextID() const { return helpContextId_; }
    void HelpContextID(std::int32_t value) { helpContextId_ = value; }
    bool IsSeparator() const { return caption_ == "-"; }

    Menu* Parent() const { return parent_; }
    Form* ParentForm() const { return form_; }
    const std::vector<std::shared_ptr<Menu>>& Items() const { return items_; }
    // A submenu item made with the window.
    std::shared_ptr<Menu> Add(const std::string& name, const std::string& caption,
                              std::int32_t index = -1);

    // Enabled and shown, with every menu above it.
    bool EffectivelyEnabled() const;
    bool EffectivelyVisible() const;

    // The item clicked (the element of an array passes itself, so a handler reads Index).
    Event<Menu&> OnClick;

  private:
    friend class Form;
    void Touch();
    void Attach(Form* form);

    std::uint64_t id_;
    std::string name_;
    std::int32_t index_ = -1;
    bool designTime_ = true;
    std::string caption_;
    bool useMnemonic_ = true;
    bool checked_ = false;
    bool enabled_ = true;
    bool visible_ = true;
    std::string tag_;
    std::int32_t helpContextId_ = 0;
    Menu* parent_ = nullptr;
    Form* form_ = nullptr;
    std::vector<std::shared_ptr<Menu>> items_;
};

}  // namespace ui
