// The base of every control and of the form: name, place in a container, position and
// size in twips, visibility, enabled state, focus, and the events every control raises.
//
// A control belongs to its container (the form, a frame, a picture box, a user control)
// and positions relative to the container's top-left corner. Children are kept back to
// front: the last child is drawn in front. Property setters mark the control changed
// (Revision) so that a presenter can bring its window up to date.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/Variant.h"
#include "ui/Event.h"
#include "ui/Font.h"

namespace ui {

class Form;

class Control : public com::IUnknown, public std::enable_shared_from_this<Control> {
  public:
    Control();
    ~Control() override;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // "TreeView", "CommandButton", ...: the kind of control, for presenters and messages.
    virtual std::string TypeName() const = 0;

    // A number that names this control for as long as it lives.
    std::uint64_t Id() const { return id_; }
    static Control* FromId(std::uint64_t id);

    const std::string& Name() const { return name_; }
    // The element number in a control array; -1 for a control that is not in one.
    std::int32_t Index() const { return index_; }

    Control* Container() const { return container_; }
    // The form that holds the control (a form answers itself), or null.
    virtual Form* ParentForm() const;
    const std::vector<std::shared_ptr<Control>>& Children() const { return children_; }

    // Creates a control of type T in this container. Names are unique within a form,
    // except for the elements of one control array (raises 360 on a second one).
    template <typename T>
    std::shared_ptr<T> Add(const std::string& name, std::int32_t index = -1) {
        auto control = std::make_shared<T>();
        Adopt(control, name, index);
        return control;
    }
    // Puts a control made elsewhere (a user control, a control of another library) into
    // this container under the name given.
    void Adopt(const std::shared_ptr<Control>& control, const std::string& name,
               std::int32_t index = -1);
    // Moves the control into another container; its position stays as it was.
    void MoveTo(Control& container);
    void Remove(Control& child);

    virtual float Left() const { return left_; }
    virtual void Left(float value);
    virtual float Top() const { return top_; }
    virtual void Top(float value);
    virtual float Width() const { return width_; }
    virtual void Width(float value);
    virtual float Height() const { return height_; }
    virtual void Height(float value);
    // Left, top and, when given, width and height in one step; one Resize at most.
    virtual void Move(float left, std::optional<float> top = std::nullopt,
                      std::optional<float> width = std::nullopt,
                      std::optional<float> height = std::nullopt);

    bool Visible() const { return visible_; }
    virtual void Visible(bool value);
    bool Enabled() const { return enabled_; }
    virtual void Enabled(bool value);
    const std::string& Tag() const { return tag_; }
    void Tag(const std::string& value);
    std::int32_t HelpContextID() const { return helpContextId_; }
    void HelpContextID(std::int32_t value) { helpContextId_ = value; }
    std::int32_t TabIndex() const { return tabIndex_; }
    void TabIndex(std::int32_t value) { tabIndex_ = value; }
    bool TabStop() const { return tabStop_; }
    void TabStop(bool value) { tabStop_ = value; }
    int MousePointer() const { return mousePointer_; }
    void MousePointer(int value);
    std::int32_t BackColor() const { return backColor_; }
    void BackColor(std::int32_t value);
    std::int32_t ForeColor() const { return foreColor_; }
    void ForeColor(std::int32_t value);
    const ui::Font& Font() const { return font_; }
    void Font(const ui::Font& value);
    const std::string& ToolTipText() const { return toolTip_; }
    void ToolTipText(const std::string& value);
    // Align::Top, Bottom, Left or Right: the form keeps the control at that edge.
    int Align() const { return align_; }
    void Align(int value);

    // The object late-bound calls go to: a control made by its ProgID answers its own
    // automation object; any other control itself.
    virtual com::ObjectPtr Object();
    // Creates the control registered under the ProgID (through class activation) in this
    // container; 429 when it cannot be created, 13 when the class is not a control.
    std::shared_ptr<Control> AddByProgId(const std::string& progId, const std::string& name);

    // 0 brings the control in front of its siblings, 1 sends it behind them.
    void ZOrder(int position = 0);

    // Shown: itself and every container up to a visible form.
    virtual bool EffectivelyVisible() const;
    // Enabled: itself and every container up to its form (owner forms do not count).
    virtual bool EffectivelyEnabled() const;
    // Whether a user could reach the control now: shown, enabled, on a loaded form
    // that takes input.
    bool AcceptsInput() const;
    // Controls without a window of their own (labels, timers, ...) cannot take focus.
    virtual bool CanFocus() const { return true; }
    // Raises 5 when the control cannot take the focus now (hidden, disabled, its form
    // not shown, or a kind that never takes it).
    virtual void SetFocus();
    bool HasFocus() const;

    Event<> OnClick;
    Event<> OnDblClick;
    Event<> OnGotFocus;
    Event<> OnLostFocus;
    // Raised when the size changes.
    Event<> OnResize;
    // button, shift, x, y (twips, in the control's own coordinates).
    Event<int, int, float, float> OnMouseDown;
    Event<int, int, float, float> OnMouseMove;
    Event<int, int, float, float> OnMouseUp;
    // The character typed; a handler may change it, 0 drops it.
    Event<int&> OnKeyPress;
    Event<int&, int> OnKeyDown;
    Event<int&, int> OnKeyUp;
    // An event of a control made by its ProgID, by the event's name.
    Event<const std::string&> OnObjectEvent;

    std::uint64_t Revision() const { return revision_; }

  protected:
    // Marks the control changed.
    void Touch();
    // After a change of width or height.
    virtual void SizeChanged();
    // Drops every child; they are left without a container.
    void DiscardChildren();

  private:
    friend class Form;
    void SetBounds(float left, float top, float width, float height);

    std::uint64_t id_;
    std::string name_;
    std::int32_t index_ = -1;
    Control* container_ = nullptr;
    std::vector<std::shared_ptr<Control>> children_;
    float left_ = 0, top_ = 0, width_ = 1215, height_ = 495;
    bool visible_ = true;
    bool enabled_ = true;
    std::string tag_;
    std::int32_t helpContextId_ = 0;
    std::int32_t tabIndex_ = 0;
    bool tabStop_ = true;
    int mousePointer_ = 0;
    std::int32_t backColor_;
    std::int32_t foreColor_;
    ui::Font font_;
    std::string toolTip_;
    int align_ = 0;
    std::uint64_t revision_ = 1;
};

// The control of that type, or null (a dynamic cast for shared pointers held as Control).
template <typename T>
std::shared_ptr<T> As(const std::shared_ptr<Control>& control) {
    return std::dynamic_pointer_cast<T>(control);
}

}  // namespace ui
