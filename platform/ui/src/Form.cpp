/*
 * Runs a form through loading, showing, hiding and unloading, and handles its geometry, docked
 * children, control lookup and menus. Show calls Load and then Present, which Hide and Discard
 * also use, so activation, focus and the first placement are handled in one place. Unload lets the
 * event handlers object and then calls Discard, which tears the form down without asking. Modal
 * depth, focus and the active form live in the shared application object. A form has to be owned
 * by a shared_ptr before it is loaded, because these steps take a reference to it to keep it
 * alive.
 */
#include "ui/Form.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "ui/Application.h"
#include "ui/CommandButton.h"
#include "ui/PromptService.h"

namespace ui {

namespace {

// Caption bar, menu bar and sizing frame, in pixels.
constexpr float kCaptionPixels = 22;
constexpr float kMenuBarPixels = 20;
constexpr float kSizableFramePixels = 4;
constexpr float kFixedFramePixels = 3;

// Visits descendants depth first, each control before its own children.
void Walk(const Control& c, const std::function<bool(const std::shared_ptr<Control>&)>& f) {
    for (const auto& child : c.Children()) {
        if (!f(child))
            return;
        Walk(*child, f);
    }
}

// Depth-first search that tests a menu before its items and returns the first match, or null. The
// pointer is not an owning one.
Menu* FindIn(const std::vector<std::shared_ptr<Menu>>& menus,
             const std::function<bool(const Menu&)>& match) {
    for (const auto& m : menus) {
        if (match(*m))
            return m.get();
        if (Menu* found = FindIn(m->Items(), match))
            return found;
    }
    return nullptr;
}

// Gathers array elements of this name from the whole menu tree. A negative index marks a menu that
// is not an array element, so those are passed over.
void CollectArray(const std::vector<std::shared_ptr<Menu>>& menus, const std::string& name,
                  std::vector<Menu*>& out) {
    for (const auto& m : menus) {
        if (m->Name() == name && m->Index() >= 0)
            out.push_back(m.get());
        CollectArray(m->Items(), name, out);
    }
}

}  // namespace

// Sets the bounds and the hidden state through the base class. Form's own Visible(false) goes to
// Hide, which does nothing before loading and would leave the flag unchanged.
Form::Form(std::string name) {
    name_ = std::move(name);
    Control::Move(0, 0, 4800, 3600);
    Control::Visible(false);
}

// Callers can still hold menus that AddMenu returned, so these are cut loose from the form before
// its memory goes.
Form::~Form() {
    for (auto& m : menus_)
        m->Attach(nullptr);
}

// Does nothing when already loaded. OnInitialize comes before the controls exist; OnLoad comes
// last, once they are created and docked.
void Form::Load() {
    if (loaded_)
        return;
    std::shared_ptr<Form> self;
    try {
        // Throws bad_weak_ptr when no shared_ptr owns the form; that becomes an error naming the
        // form.
        self = std::static_pointer_cast<Form>(shared_from_this());
    } catch (const std::bad_weak_ptr&) {
        throw std::logic_error("form " + Name() + " must be made with std::make_shared");
    }
    // Set before any event, so a handler that calls Load or Show again does not start a second
    // load.
    loaded_ = true;
    App().FormLoaded(self);
    // Discard leaves initialized_ set, so a reload raises OnLoad again but not OnInitialize. If
    // the handler throws, the flag stays false and the next Load tries again.
    if (!initialized_) {
        try {
            OnInitialize.Raise();
        } catch (...) {
            // A form whose creation failed never comes up.
            loaded_ = false;
            App().FormUnloaded(*this);
            throw;
        }
        initialized_ = true;
    }
    CreateControls();
    LayoutAligned();
    OnLoad.Raise();
}

// Loads the form if needed. A modal show returns after RunModal has ended; a non-modal one returns
// once the form is presented.
void Form::Show(int style, Form* owner) {
    Load();
    // Keeps the form alive if a handler drops the last outside reference. It is declared before
    // the modal guard, so it is released after the guard has used the form.
    auto self = std::static_pointer_cast<Form>(shared_from_this());
    Application& app = App();
    if (style == ShowStyle::Modal) {
        if (Visible())
            throw Error(ErrorNumber::AlreadyShown, Name());
        SetOwner(owner);
        modal_ = true;
        app.PushModal(this);
        // Read after the push so that the form counts its own level. If the depth goes from 0 to
        // 1, this form gets level 1 and keeps taking input, while forms shown at level 0 stop.
        shownLevel_ = app.ModalDepth();
        // Takes the form off the modal stack even when a handler or the modal loop throws;
        // otherwise the forms below would stay blocked.
        struct Pop {
            Form* form;
            ~Pop() {
                form->modal_ = false;
                App().PopModal(form);
            }
        } pop{this};
        Present(true);
        app.Prompt().RunModal(*this);
        return;
    }
    // A form that is already visible skips the modality check and keeps its level, so showing it
    // again can just activate it.
    if (!Visible()) {
        if (app.ModalDepth() > 0 && !outsideModality_)
            throw Error(ErrorNumber::ModalShown, Name());
        shownLevel_ = app.ModalDepth();
    }
    // A null owner leaves the earlier one in place here, whereas the modal path passes null on and
    // clears it.
    if (owner)
        SetOwner(owner);
    Present(true);
}

void Form::SetOwner(Form* owner) {
    owner_.reset();
    if (!owner)
        return;
    try {
        owner_ = std::static_pointer_cast<Form>(owner->shared_from_this());
    } catch (const std::bad_weak_ptr&) {
        // A form not made with make_shared cannot be tracked as an owner.
    }
}

void Form::Hide() {
    if (loaded_)
        Present(false);
}

// Showing raises OnResize on the first placement and then OnActivate; hiding raises OnDeactivate.
// Hiding a hidden form has no effect.
void Form::Present(bool visible) {
    if (!visible) {
        if (!Control::Visible())
            return;
        // Focus is taken away while the form is still visible, so that a control on a hidden form
        // does not keep it.
        Control* focused = App().FocusedControl();
        if (focused && focused->ParentForm() == this)
            App().MoveFocus(nullptr);
        Control::Visible(false);
        if (App().ActiveForm() == nullptr)
            App().FormActivated(nullptr);
        OnDeactivate.Raise();
        return;
    }
    const bool wasVisible = Control::Visible();
    Control::Visible(true);
    // The flag is set before the event, so a handler that shows the form again does not place it
    // twice. Discard clears it, and the next load is placed afresh.
    if (!placed_) {
        placed_ = true;
        PlaceAtFirstShow();
        OnResize.Raise();
    }
    // Showing a form that is already visible and active raises no activation event.
    if (!wasVisible || App().ActiveForm() != this) {
        App().FormActivated(this);
        OnActivate.Raise();
    }
}

// Centres the form on its owner or on the screen, and leaves other start-up positions alone.
// CenterOwner without an owner falls back to the screen.
void Form::PlaceAtFirstShow() {
    if (windowState_ != ui::WindowState::Normal)
        return;
    float refLeft = 0, refTop = 0;
    float refWidth = App().Screen().Width(), refHeight = App().Screen().Height();
    const Form* owner = Owner();
    if (startUpPosition_ == ui::StartUpPosition::CenterOwner && owner) {
        refLeft = owner->Left();
        refTop = owner->Top();
        refWidth = owner->Width();
        refHeight = owner->Height();
    } else if (startUpPosition_ != ui::StartUpPosition::CenterOwner &&
               startUpPosition_ != ui::StartUpPosition::CenterScreen) {
        return;
    }
    // With an owner at left 1000 and width 6000, a form 4000 wide lands at 1000 + (6000 - 4000) /
    // 2 = 2000. A form larger than the reference starts before its edge.
    Control::Move(refLeft + (refWidth - Width()) / 2, refTop + (refHeight - Height()) / 2);
}

// Returns false when a handler sets cancel to a nonzero value, and the form then stays loaded. A
// form that is not loaded counts as unloaded.
bool Form::Unload(int mode) {
    if (!loaded_)
        return true;
    // A handler that calls Unload again gets true at once; the outer call finishes the work or is
    // cancelled.
    if (unloading_)
        return true;
    // Declared before the guard below, so the form still exists when the guard writes to its flag.
    auto self = std::static_pointer_cast<Form>(shared_from_this());
    unloading_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{unloading_};
    int cancel = 0;
    OnQueryUnload.Raise(cancel, mode);
    if (cancel != 0)
        return false;
    cancel = 0;
    OnUnload.Raise(cancel);
    if (cancel != 0)
        return false;
    Discard();
    return true;
}

// Tears down without raising OnQueryUnload or OnUnload, so handlers cannot cancel it. The object
// itself remains and can be loaded again.
void Form::Discard() {
    if (!loaded_)
        return;
    auto self = std::static_pointer_cast<Form>(shared_from_this());
    // Comes first so that focus moves away and OnDeactivate runs while the controls and menus
    // still exist.
    Present(false);
    DiscardChildren();
    for (auto& m : menus_)
        m->Attach(nullptr);
    menus_.clear();
    ++menuRevision_;
    // The control it pointed to belonged to the children just discarded.
    activeControl_ = nullptr;
    owner_.reset();
    placed_ = false;
    loaded_ = false;
    Touch();
    // Comes last, when the form already reads as unloaded; the local reference covers the case
    // where the application drops its own.
    App().FormUnloaded(*this);
}

// A form shown at level 0 is blocked while the modal depth is 1, unless it stands outside
// modality.
bool Form::TakesInput() const {
    return loaded_ && Control::Visible() && Control::Enabled() &&
           (outsideModality_ || shownLevel_ >= App().ModalDepth());
}

void Form::Caption(const std::string& value) {
    if (value == caption_)
        return;
    caption_ = value;
    Touch();
}

void Form::WindowState(int value) {
    if (value < ui::WindowState::Normal || value > ui::WindowState::Maximized) {
        throw Error(ErrorNumber::InvalidValue, Name());
    }
    if (value == windowState_)
        return;
    // Width and Height depend on the window state, so they are read before and after the change.
    // Going from normal to minimized leaves them equal and raises no resize.
    const float oldWidth = Width(), oldHeight = Height();
    windowState_ = value;
    Touch();
    if (Width() != oldWidth || Height() != oldHeight)
        SizeChanged();
}

void Form::BorderStyle(int value) {
    borderStyle_ = value;
    Touch();
}

void Form::RequireNormal() const {
    if (windowState_ != ui::WindowState::Normal) {
        throw Error(ErrorNumber::MinimizedOrMaximized, Name());
    }
}

// Maximizing changes what the getters report, not the stored bounds, so the earlier position and
// size come back on restore.
float Form::Left() const {
    return windowState_ == ui::WindowState::Maximized ? 0 : Control::Left();
}
float Form::Top() const {
    return windowState_ == ui::WindowState::Maximized ? 0 : Control::Top();
}
float Form::Width() const {
    return windowState_ == ui::WindowState::Maximized ? App().Screen().Width() : Control::Width();
}
float Form::Height() const {
    return windowState_ == ui::WindowState::Maximized ? App().Screen().Height() : Control::Height();
}
void Form::Left(float value) {
    Move(value);
}
// Move takes its arguments in order, so the stored values ahead of the changed one are passed back
// unchanged.
void Form::Top(float value) {
    Move(Control::Left(), value);
}
void Form::Width(float value) {
    Move(Control::Left(), Control::Top(), value);
}
void Form::Height(float value) {
    Move(Control::Left(), Control::Top(), Control::Width(), value);
}

// Callers cannot move or size the form unless it is in the normal state. Code here that must skip
// this check calls Control::Move directly.
void Form::Move(float left, std::optional<float> top, std::optional<float> width,
                std::optional<float> height) {
    RequireNormal();
    Control::Move(left, top, width, height);
}

// Width of one side of the frame in twips: a sizable frame at 15 twips per pixel gives 4 * 15 =
// 60.
float Form::FrameWidth() const {
    if (borderStyle_ == ui::BorderStyle::None)
        return 0;
    const float pixels =
        borderStyle_ == ui::BorderStyle::Sizable ? kSizableFramePixels : kFixedFramePixels;
    return pixels * App().Screen().TwipsPerPixelX();
}

// Includes the menu bar. At 15 twips per pixel, caption and menu bar give (22 + 20) * 15 = 630; a
// borderless form with a menu still loses 20 pixels.
float Form::CaptionHeight() const {
    const float tpp = App().Screen().TwipsPerPixelY();
    float pixels = borderStyle_ == ui::BorderStyle::None ? 0 : kCaptionPixels;
    if (HasMenuBar())
        pixels += kMenuBarPixels;
    return pixels * tpp;
}

float Form::ScaleWidth() const {
    return std::max(0.0f, Width() - 2 * FrameWidth());
}
// At 15 twips per pixel, a sizable form 3600 high without menus has 3600 - 120 - 330 = 3150 left.
// The floor of zero covers forms smaller than their own frame.
float Form::ScaleHeight() const {
    return std::max(0.0f, Height() - 2 * FrameWidth() - CaptionHeight());
}

// Docked children are moved first, so an OnResize handler sees their new bounds. Before loading,
// the event is held back.
void Form::SizeChanged() {
    LayoutAligned();
    if (loaded_)
        OnResize.Raise();
}

// Docks visible children in child order, each taking its strip from the space still free. With a
// height of 3000, a top child of 400 and then a bottom child of 300, a left child that follows
// starts at 400 and is 2300 high.
void Form::LayoutAligned() {
    // Setting a child's bounds may lead back here; the nested call returns and the running pass
    // goes on.
    if (layingOut_)
        return;
    layingOut_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{layingOut_};
    float top = 0, bottom = ScaleHeight(), left = 0, right = ScaleWidth();
    for (const auto& c : Children()) {
        if (!c->Visible())
            continue;
        // The qualified calls read the stored size and bypass overrides such as the ones Form has.
        const float w = c->Control::Width(), h = c->Control::Height();
        switch (c->Align()) {
            case Align::Top:
                c->SetBounds(0, top, ScaleWidth(), h);
                top += h;
                break;
            case Align::Bottom:
                c->SetBounds(0, bottom - h, ScaleWidth(), h);
                bottom -= h;
                break;
            case Align::Left:
                c->SetBounds(left, top, w, std::max(0.0f, bottom - top));
                left += w;
                break;
            case Align::Right:
                c->SetBounds(right - w, top, w, std::max(0.0f, bottom - top));
                right -= w;
                break;
            default:
                break;
        }
    }
}

// Setting true can load the form, and it throws where Show would.
void Form::Visible(bool value) {
    if (value) {
        Show();
    } else {
        Hide();
    }
}

void Form::SetFocus() {
    if (!TakesInput())
        throw Error(ErrorNumber::InvalidCall, Name());
    // Returns to the control that was last active if it still accepts input and belongs to this
    // form; otherwise the form itself takes the focus.
    Control* target = activeControl_;
    if (!target || !target->AcceptsInput() || target->ParentForm() != this)
        target = this;
    App().MoveFocus(target);
}

// Looks at command buttons at any depth that are marked default and effectively visible; null when
// there are none.
Control* Form::DefaultButton() const {
    Control* found = nullptr;
    Walk(*this, [&found](const std::shared_ptr<Control>& c) {
        auto button = As<CommandButton>(c);
        if (button && button->Default() && button->EffectivelyVisible())
            found = button.get();
        return !found;
    });
    return found;
}

Control* Form::CancelButton() const {
    Control* found = nullptr;
    Walk(*this, [&found](const std::shared_ptr<Control>& c) {
        auto button = As<CommandButton>(c);
        if (button && button->Cancel() && button->EffectivelyVisible())
            found = button.get();
        return !found;
    });
    return found;
}

float Form::TextWidth(const std::string& text) const {
    return App().MeasureText(text, Font());
}

// Counts line feeds, so "a\nb" is two lines high and an empty string is one.
float Form::TextHeight(const std::string& text) const {
    const auto lines = 1 + std::count(text.begin(), text.end(), '\n');
    return App().MeasureTextHeight(Font()) * static_cast<float>(lines);
}

std::shared_ptr<Control> Form::FindShared(const std::string& name, std::int32_t index) const {
    std::shared_ptr<Control> found;
    Walk(*this, [&](const std::shared_ptr<Control>& c) {
        if (c->Name() == name && c->Index() == index)
            found = c;
        return !found;
    });
    return found;
}

// The result does not keep the control alive; use FindShared to hold on to it.
Control* Form::Find(const std::string& name, std::int32_t index) const {
    return FindShared(name, index).get();
}

// Builds the error for the caller to throw. If the name exists but index 5 does not, the message
// names element 5; a negative index or an unknown name reports the control as not found.
com::ComError Form::MissingControl(const std::string& name, std::int32_t index) const {
    bool named = false;
    Walk(*this, [&](const std::shared_ptr<Control>& c) {
        named = named || c->Name() == name;
        return !named;
    });
    if (named && index >= 0) {
        return Error(ErrorNumber::ElementMissing, Name(), std::to_string(index));
    }
    return Error(ErrorNumber::ControlNotFound, Name(), name);
}

std::vector<Control*> Form::AllControls() const {
    std::vector<Control*> all;
    Walk(*this, [&all](const std::shared_ptr<Control>& c) {
        all.push_back(c.get());
        return true;
    });
    return all;
}

std::shared_ptr<Menu> Form::AddMenu(const std::string& name, const std::string& caption,
                                    std::int32_t index) {
    auto menu = std::make_shared<Menu>();
    menu->name_ = name;
    menu->index_ = index;
    menu->caption_ = caption;
    menu->Attach(this);
    menus_.push_back(menu);
    TouchMenus();
    return menu;
}

Menu* Form::FindMenu(const std::string& name, std::int32_t index) const {
    return FindIn(menus_, [&](const Menu& m) { return m.Name() == name && m.Index() == index; });
}

// Unlike FindMenu, this throws instead of returning null, and it tells a missing element of an
// existing array from an unknown name.
Menu& Form::GetMenu(const std::string& name, std::int32_t index) const {
    if (Menu* m = FindMenu(name, index))
        return *m;
    if (index >= 0 && !MenuArray(name).empty()) {
        throw Error(ErrorNumber::ElementMissing, Name(), std::to_string(index));
    }
    throw Error(ErrorNumber::ControlNotFound, Name(), name);
}

// Sorted by index, not by place in the menu; LoadMenu relies on the lowest element being in front.
std::vector<Menu*> Form::MenuArray(const std::string& name) const {
    std::vector<Menu*> elements;
    CollectArray(menus_, name, elements);
    std::sort(elements.begin(), elements.end(),
              [](const Menu* a, const Menu* b) { return a->Index() < b->Index(); });
    return elements;
}

// Adds an array element at run time, modelled on the lowest-indexed one. Its properties and click
// event are taken over, its sub-items are not.
Menu& Form::LoadMenu(const std::string& name, std::int32_t index) {
    const std::vector<Menu*> elements = MenuArray(name);
    if (elements.empty()) {
        // The name exists, but solely on a menu without an index, so there is no array to extend.
        if (FindIn(menus_, [&](const Menu& m) { return m.Name() == name; })) {
            throw Error(ErrorNumber::NotAnArray, Name());
        }
        throw Error(ErrorNumber::ControlNotFound, Name(), name);
    }
    if (index < 0)
        throw Error(ErrorNumber::InvalidIndex, Name());
    Menu* before = nullptr;
    // The elements ascend, so this ends at the nearest lower index: with 0, 1 and 4 loaded, a new
    // 2 is placed after 1.
    for (Menu* e : elements) {
        if (e->Index() == index)
            throw Error(ErrorNumber::AlreadyLoaded, Name());
        if (e->Index() < index)
            before = e;
    }
    const Menu* lowest = elements.front();
    auto m = std::make_shared<Menu>();
    m->name_ = name;
    m->index_ = index;
    // Lets UnloadMenu remove this element later; design-time elements are refused there.
    m->designTime_ = false;
    m->caption_ = lowest->caption_;
    m->useMnemonic_ = lowest->useMnemonic_;
    m->checked_ = lowest->checked_;
    m->enabled_ = lowest->enabled_;
    m->visible_ = lowest->visible_;
    m->tag_ = lowest->tag_;
    m->helpContextId_ = lowest->helpContextId_;
    m->OnClick = lowest->OnClick;
    m->parent_ = lowest->parent_;
    m->Attach(this);
    auto& siblings = lowest->parent_ ? lowest->parent_->items_ : menus_;
    const Menu* anchor = before ? before : lowest;
    auto at = std::find_if(siblings.begin(), siblings.end(),
                           [anchor](const auto& s) { return s.get() == anchor; });
    // Goes right after the nearest lower element. With none, it takes the place of the lowest:
    // loading 1 into 3 and 5 puts it before 3.
    siblings.insert(before ? at + 1 : at, m);
    TouchMenus();
    return *m;
}

void Form::UnloadMenu(const std::string& name, std::int32_t index) {
    Menu* m = FindMenu(name, index);
    if (!m || index < 0) {
        throw Error(ErrorNumber::ElementMissing, Name(), std::to_string(index));
    }
    if (m->DesignTime())
        throw Error(ErrorNumber::DesignTimeElement, Name());
    auto& siblings = m->parent_ ? m->parent_->items_ : menus_;
    // Drops the list's reference, which may destroy the menu, so m must not be used after this.
    std::erase_if(siblings, [m](const auto& s) { return s.get() == m; });
    TouchMenus();
}

// Looks at top-level menus alone; visible items below a hidden one do not bring up the bar.
bool Form::HasMenuBar() const {
    return std::any_of(menus_.begin(), menus_.end(), [](const auto& m) { return m->Visible(); });
}

// Menu changes made through Menu::Touch arrive here too, so the revision number moves with them.
void Form::TouchMenus() {
    ++menuRevision_;
    Touch();
}

Menu* Form::PopupMenu(Menu& menu, int /*flags*/, std::optional<float> x, std::optional<float> y) {
    // NAN tells the prompt service that a coordinate was not given.
    Menu* chosen = App().Prompt().AskPopupChoice(*this, menu, x.value_or(NAN), y.value_or(NAN));
    if (!chosen || !chosen->Items().empty())
        return nullptr;
    // Only an item below the popup that the user could reach counts.
    std::vector<std::shared_ptr<Menu>> path;
    // Climbs from the chosen item to the popup. Reaching null means the item is not below this
    // menu, and a hidden, disabled or separator step rejects the choice.
    for (Menu* m = chosen; m != &menu; m = m->Parent()) {
        if (!m || !m->Visible() || !m->Enabled() || m->IsSeparator())
            return nullptr;
        path.insert(path.begin(), m->shared_from_this());
    }
    // Raised from the outermost item down to the chosen one, without the popup menu itself. The
    // shared pointers keep the items alive if a handler unloads one of them.
    for (const auto& m : path)
        m->OnClick.Raise(*m);
    return chosen;
}

}  // namespace ui
