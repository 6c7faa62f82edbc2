// A form: a top-level window with its controls and menus.
//
// Life: Load creates the controls (CreateControls, the window's design) and raises
// Initialize (the first time only) and Load; Show makes it visible, modeless or modal,
// with an owner; Unload asks QueryUnload and Unload (either may cancel), then hides the
// form and drops its controls and menus, so the next Load starts from the design again.
// Forms are made with std::make_shared; a loaded form is kept alive by App().
//
// Owner rules: an owned form stays in front of its owner but is not its child: disabling
// the owner leaves the owned form enabled. Modal rules: while a form is shown modal, only
// it and the forms shown after it take input; Show(Modal) returns when the form is hidden
// or unloaded (the prompt service runs it).
//
// Sizes: Width and Height are the outer size, ScaleWidth and ScaleHeight the inner area
// that holds the controls, all in twips. A maximised form reports the screen's size; it
// cannot be moved or sized until it is normal again (384).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Constants.h"
#include "ui/Control.h"
#include "ui/Errors.h"
#include "ui/Menu.h"

namespace ui {

class Form : public Control {
  public:
    explicit Form(std::string name);
    ~Form() override;

    std::string TypeName() const override { return "Form"; }
    Form* ParentForm() const override { return const_cast<Form*>(this); }

    void Load();
    bool IsLoaded() const { return loaded_; }
    // Loads the form first when needed. Modal: raises 400 when the form is shown
    // already; returns once it is hidden or unloaded. Modeless: raises 401 while a modal
    // form is shown; a form shown already is only brought to the front.
    void Show(int style = ShowStyle::Modeless, Form* owner = nullptr);
    void Hide();
    // Answers false when QueryUnload or Unload cancelled.
    bool Unload(int mode = UnloadMode::FormCode);
    // Drops the form without events (for test teardown).
    void Discard();

    // The owner, while it exists.
    Form* Owner() const { return owner_.lock().get(); }
    bool IsModal() const { return modal_; }
    bool TakesInput() const;

    const std::string& Caption() const { return caption_; }
    void Caption(const std::string& value);
    int WindowState() const { return windowState_; }
    void WindowState(int value);
    int StartUpPosition() const { return startUpPosition_; }
    void StartUpPosition(int value) { startUpPosition_ = value; }
    int BorderStyle() const { return borderStyle_; }
    void BorderStyle(int value);
    bool ControlBox() const { return controlBox_; }
    void ControlBox(bool value) { controlBox_ = value; }
    bool MinButton() const { return minButton_; }
    void MinButton(bool value) { minButton_ = value; }
    bool MaxButton() const { return maxButton_; }
    void MaxButton(bool value) { maxButton_ = value; }
    bool ShowInTaskbar() const { return showInTaskbar_; }
    void ShowInTaskbar(bool value) { showInTaskbar_ = value; }
    // The container's run mode (its user-mode ambient property); false in a designer.
    bool UserMode() const { return userMode_; }
    void UserMode(bool value) { userMode_ = value; }
    // A window of another program (a help engine's): this program's modal forms neither
    // keep it from showing modeless nor from taking input.
    bool OutsideModality() const { return outsideModality_; }
    void OutsideModality(bool value) { outsideModality_ = value; }

    float Left() const override;
    void Left(float value) override;
    float Top() const override;
    void Top(float value) override;
    float Width() const override;
    void Width(float value) override;
    float Height() const override;
    void Height(float value) override;
    void Move(float left, std::optional<float> top = std::nullopt,
              std::optional<float> width = std::nullopt,
              std::optional<float> height = std::nullopt) override;
    float ScaleWidth() const;
    float ScaleHeight() const;
    // The frame around the inner area, in twips: the width of one side, and the height
    // of the caption bar plus the menu bar.
    float FrameWidth() const;
    float CaptionHeight() const;

    // Shows or hides the form (Show / Hide).
    void Visible(bool value) override;
    using Control::Visible;
    void SetFocus() override;
    bool EffectivelyVisible() const override { return loaded_ && Control::Visible(); }
    bool EffectivelyEnabled() const override { return Control::Enabled(); }

    Control* ActiveControl() const { return activeControl_; }
    // The default button (Enter) and cancel button (Esc), when shown.
    Control* DefaultButton() const;
    Control* CancelButton() const;
    float TextWidth(const std::string& text) const;
    float TextHeight(const std::string& text) const;

    // The control of that name (and element number), searched through every container;
    // 730 when there is none, 340 when the array has no such element.
    template <typename T>
    std::shared_ptr<T> Get(const std::string& name, std::int32_t index = -1) const {
        auto control = std::dynamic_pointer_cast<T>(FindShared(name, index));
        if (!control)
            throw MissingControl(name, index);
        return control;
    }
    Control* Find(const std::string& name, std::int32_t index = -1) const;
    std::vector<Control*> AllControls() const;

    // Menus of the menu bar (hidden ones serve as popups).
    std::shared_ptr<Menu> AddMenu(const std::string& name, const std::string& caption,
                                  std::int32_t index = -1);
    const std::vector<std::shared_ptr<Menu>>& Menus() const { return menus_; }
    // The menu item of that name (and element), anywhere in the menus; 730 / 340.
    Menu& GetMenu(const std::string& name, std::int32_t index = -1) const;
    Menu* FindMenu(const std::string& name, std::int32_t index = -1) const;
    // The elements of a menu control array, by index.
    std::vector<Menu*> MenuArray(const std::string& name) const;
    // Loads a new element of a menu array right after the element below it; 360 when it
    // exists, 343 when the name is not an array, 730 when there is no such menu.
    Menu& LoadMenu(const std::string& name, std::int32_t index);
    // 340 when the element does not exist, 362 for one made with the window.
    void UnloadMenu(const std::string& name, std::int32_t index);
    bool HasMenuBar() const;
    std::uint64_t MenuRevision() const { return menuRevision_; }

    // Pops the menu's items up (at x, y of the form, or at the pointer) and waits for
    // the user; the chosen item's Click runs before this returns. Answers the chosen item,
    // or null when the menu was dismissed.
    Menu* PopupMenu(Menu& menu, int flags = 0, std::optional<float> x = std::nullopt,
                    std::optional<float> y = std::nullopt);

    Event<> OnInitialize;
    Event<> OnLoad;
    Event<> OnActivate;
    Event<> OnDeactivate;
    // cancel (set non-zero to keep the form), unload mode.
    Event<int&, int> OnQueryUnload;
    Event<int&> OnUnload;

    // Used by the model's own classes.
    void LayoutAligned();
    void TouchMenus();
    void NoteFocus(Control* control) { activeControl_ = control; }

  protected:
    // The window's design: its controls and menus, made at every Load.
    virtual void CreateControls() {}
    void SizeChanged() override;

  private:
    std::shared_ptr<Control> FindShared(const std::string& name, std::int32_t index) const;
    com::ComError MissingControl(const std::string& name, std::int32_t index) const;
    void Present(bool visible);
    void PlaceAtFirstShow();
    void SetOwner(Form* owner);
    void RequireNormal() const;

    std::string caption_;
    bool loaded_ = false;
    bool initialized_ = false;
    bool unloading_ = false;
    bool layingOut_ = false;
    bool placed_ = false;
    bool modal_ = false;
    int shownLevel_ = 0;
    std::weak_ptr<Form> owner_;
    int windowState_ = ui::WindowState::Normal;
    int startUpPosition_ = ui::StartUpPosition::WindowsDefault;
    int borderStyle_ = ui::BorderStyle::Sizable;
    bool controlBox_ = true;
    bool minButton_ = true;
    bool maxButton_ = true;
    bool showInTaskbar_ = true;
    bool userMode_ = true;
    bool outsideModality_ = false;
    Control* activeControl_ = nullptr;
    std::vector<std::shared_ptr<Menu>> menus_;
    std::uint64_t menuRevision_ = 1;
};

}  // namespace ui
