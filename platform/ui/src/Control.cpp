/*
 * Gives controls their shared behaviour: a place in a tree, bounds, appearance, visibility and
 * focus. A container owns its children through shared pointers, while each child points back with
 * a plain pointer, so both sides must change together. Setters that affect the display end in
 * Touch, which marks both the control and the application as changed. Position and size setters
 * all pass through Move and SetBounds, and focus is granted only after the chain of containers has
 * been checked.
 */
#include "ui/Control.h"

#include <algorithm>
#include <unordered_map>

#include "com/Activation.h"
#include "com/ComError.h"
#include "ui/Application.h"
#include "ui/Constants.h"
#include "ui/Errors.h"
#include "ui/Form.h"

namespace ui {

namespace {

// Never destroyed, like the application: a control may go after static destruction began.
std::unordered_map<std::uint64_t, Control*>& Registry() {
    static auto* registry = new std::unordered_map<std::uint64_t, Control*>;
    return *registry;
}

std::uint64_t NextId() {
    static std::uint64_t last = 0;
    // Ids start at 1 and are not reused, so the id of a destroyed control finds null rather than a
    // newer control.
    return ++last;
}

}  // namespace

Control::Control()
    : id_(NextId()), backColor_(SystemColor::ButtonFace), foreColor_(SystemColor::WindowText) {
    Registry()[id_] = this;
}

Control::~Control() {
    Registry().erase(id_);
    App().ControlGone(this);
    // Children may be held elsewhere and outlive this container, so their back pointers are
    // cleared.
    for (auto& child : children_)
        child->container_ = nullptr;
}

Control* Control::FromId(std::uint64_t id) {
    auto it = Registry().find(id);
    return it == Registry().end() ? nullptr : it->second;
}

Form* Control::ParentForm() const {
    const Control* c = this;
    // Climbs to the topmost container. The result is null for a control that is itself the top,
    // which includes a top-level form, and for a tree whose top is not a form.
    while (c->container_)
        c = c->container_;
    return c == this ? nullptr : const_cast<Form*>(dynamic_cast<const Form*>(c));
}

void Control::Adopt(const std::shared_ptr<Control>& control, const std::string& name,
                    std::int32_t index) {
    // Name and index together must be unique within a container, so one name may appear with
    // indexes 0 and 1. The check comes before the control leaves its old container, so a duplicate
    // changes nothing.
    for (const auto& child : children_) {
        if (child->name_ == name && child->index_ == index) {
            throw Error(ErrorNumber::AlreadyLoaded, TypeName());
        }
    }
    if (control->container_)
        control->container_->Remove(*control);
    control->name_ = name;
    control->index_ = index;
    control->container_ = this;
    children_.push_back(control);
    Touch();
}

void Control::MoveTo(Control& container) {
    if (&container == container_)
        return;
    // Keeps the control alive while the old container gives up its reference, which may be the
    // last one.
    auto self = shared_from_this();
    if (container_)
        container_->Remove(*this);
    container_ = &container;
    container.children_.push_back(self);
    container.Touch();
}

void Control::Remove(Control& child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&child](const auto& c) { return c.get() == &child; });
    if (it == children_.end())
        return;
    // Erasing may drop the last reference, yet child is still used below.
    auto keep = *it;
    children_.erase(it);
    child.container_ = nullptr;
    App().ControlGone(&child);
    Touch();
}

void Control::DiscardChildren() {
    std::vector<std::shared_ptr<Control>> children;
    // Emptied before the loop, so nothing reached from here can find a child that is being
    // discarded. The children below are discarded first, each level in the same way.
    children.swap(children_);
    for (auto& child : children) {
        child->DiscardChildren();
        child->container_ = nullptr;
        App().ControlGone(child.get());
    }
}

void Control::Left(float value) {
    Move(value, top_, width_, height_);
}
void Control::Top(float value) {
    Move(left_, value, width_, height_);
}
void Control::Width(float value) {
    Move(left_, top_, value, height_);
}
void Control::Height(float value) {
    Move(left_, top_, width_, value);
}

void Control::Move(float left, std::optional<float> top, std::optional<float> width,
                   std::optional<float> height) {
    // Parts left out keep their present value. A negative size throws before anything has changed.
    const float w = width.value_or(width_);
    const float h = height.value_or(height_);
    if (w < 0 || h < 0)
        throw Error(ErrorNumber::InvalidValue, TypeName());
    SetBounds(left, top.value_or(top_), w, h);
}

void Control::SetBounds(float left, float top, float width, float height) {
    // A move without a change of size touches the control but raises no Resize.
    const bool sized = width != width_ || height != height_;
    if (!sized && left == left_ && top == top_)
        return;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    Touch();
    if (sized)
        SizeChanged();
}

void Control::SizeChanged() {
    // An aligned control takes part in the form's layout, so the form is laid out again before
    // Resize handlers run.
    if (align_ != Align::None) {
        if (auto* form = dynamic_cast<Form*>(container_))
            form->LayoutAligned();
    }
    OnResize.Raise();
}

void Control::Visible(bool value) {
    if (value == visible_)
        return;
    visible_ = value;
    // A hidden control may not keep the focus, so it goes to no control at all, and LostFocus
    // handlers already see this one as hidden.
    if (!value && HasFocus())
        App().MoveFocus(nullptr);
    Touch();
}

void Control::Enabled(bool value) {
    if (value == enabled_)
        return;
    enabled_ = value;
    Touch();
}

void Control::Tag(const std::string& value) {
    // The tag does not count as a visible change, so there is no Touch.
    tag_ = value;
}

void Control::MousePointer(int value) {
    if (value == mousePointer_)
        return;
    mousePointer_ = value;
    Touch();
}

void Control::BackColor(std::int32_t value) {
    if (value == backColor_)
        return;
    backColor_ = value;
    Touch();
}

void Control::ForeColor(std::int32_t value) {
    if (value == foreColor_)
        return;
    foreColor_ = value;
    Touch();
}

void Control::Font(const ui::Font& value) {
    if (value == font_)
        return;
    font_ = value;
    Touch();
}

void Control::ToolTipText(const std::string& value) {
    if (value == toolTip_)
        return;
    toolTip_ = value;
    Touch();
}

void Control::Align(int value) {
    if (value == align_)
        return;
    align_ = value;
    Touch();
    if (auto* form = dynamic_cast<Form*>(container_))
        form->LayoutAligned();
}

com::ObjectPtr Control::Object() {
    return shared_from_this();
}

std::shared_ptr<Control> Control::AddByProgId(const std::string& progId, const std::string& name) {
    auto control = std::dynamic_pointer_cast<Control>(com::CreateObject(progId));
    // The cast yields null when the created object is not a control; nothing is adopted then.
    if (!control)
        throw com::ComError::Runtime(13);
    Adopt(control, name);
    return control;
}

void Control::ZOrder(int position) {
    if (!container_)
        return;
    auto& siblings = container_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const auto& c) { return c.get() == this; });
    if (it == siblings.end())
        return;
    auto self = *it;
    siblings.erase(it);
    // Position 0 moves the control to the end of the list, where new children are also added; any
    // other value moves it to the start. With A, B, C, position 0 on A gives B, C, A.
    if (position == 0) {
        siblings.push_back(self);
    } else {
        siblings.insert(siblings.begin(), self);
    }
    container_->Touch();
}

bool Control::EffectivelyVisible() const {
    // One hidden container hides everything inside it, and a control in no container counts as
    // hidden.
    return visible_ && container_ && container_->EffectivelyVisible();
}

bool Control::EffectivelyEnabled() const {
    return enabled_ && container_ && container_->EffectivelyEnabled();
}

bool Control::AcceptsInput() const {
    Form* form = ParentForm();
    return form && form->TakesInput() && EffectivelyVisible() && EffectivelyEnabled();
}

void Control::SetFocus() {
    // An unsuitable control is an error, not a silent no-op, so callers must make sure it is
    // visible, enabled and on a form that takes input.
    if (!CanFocus() || !AcceptsInput())
        throw Error(ErrorNumber::InvalidCall, TypeName());
    App().MoveFocus(this);
}

bool Control::HasFocus() const {
    return App().FocusedControl() == this;
}

void Control::Touch() {
    // Counted before the application is told, so a listener called from there already sees the new
    // revision.
    ++revision_;
    App().Touch();
}

}  // namespace ui
