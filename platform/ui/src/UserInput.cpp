/*
 * Turns simulated user gestures on controls, nodes, items, menus and forms into the events and
 * state changes they cause. A method first checks that its target can take the gesture and returns
 * false if not; then, in most cases, it holds a shared pointer to the target, moves the focus and
 * raises the events in order. Handlers may unload the form or remove the target, so Alive is asked
 * between events and the rest of the gesture is dropped. The result is still true then, because
 * the gesture was accepted. CloseForm differs: it returns the result of the unload.
 */
#include "ui/UserInput.h"

#include <memory>
#include <vector>

#include "ui/CheckBox.h"
#include "ui/ComboBox.h"
#include "ui/CommandButton.h"
#include "ui/Form.h"
#include "ui/ListControl.h"
#include "ui/ListView.h"
#include "ui/Menu.h"
#include "ui/OptionButton.h"
#include "ui/TabStrip.h"
#include "ui/TextBox.h"
#include "ui/Toolbar.h"
#include "ui/TreeView.h"
#include "ui/UpDown.h"

namespace ui {

namespace {

// A handler may unload the form: later events of the same gesture are then dropped.
bool Alive(const Control& control) {
    const Form* form = control.ParentForm();
    return form && form->IsLoaded();
}

// The focus moves to a control the user clicks, when it takes focus at all.
bool TakeFocus(Control& control) {
    // A click on the form itself goes ahead without a focus change.
    if (dynamic_cast<Form*>(&control))
        return true;
    if (control.CanFocus() && !control.HasFocus())
        control.SetFocus();
    // SetFocus can run handlers too, so the caller must stop when this is false, even though no
    // mouse event has been raised yet.
    return Alive(control);
}

// Raises the down and up pair and tells the caller whether it may go on to the click. A form
// unloaded by the down handler gets no up event.
bool Press(Control& control, int button, float x, float y) {
    control.OnMouseDown.Raise(button, 0, x, y);
    if (!Alive(control))
        return false;
    control.OnMouseUp.Raise(button, 0, x, y);
    return Alive(control);
}

}  // namespace

bool UserInput::Click(Control& control, float x, float y) {
    if (!control.AcceptsInput())
        return false;
    // The caller passes a plain reference, and a handler may release the last owner. This pointer
    // keeps the control valid for the Alive checks that follow, so the control must already be
    // owned by a shared_ptr.
    auto keep = control.shared_from_this();
    if (!TakeFocus(control))
        return true;
    if (auto* check = dynamic_cast<CheckBox*>(&control)) {
        if (Press(control, MouseButton::Left, x, y)) {
            // Setting Value raises OnClick itself when the value changes, so raising it here as
            // well would click twice. A state other than Checked becomes Checked.
            check->Value(check->Value() == CheckValue::Checked ? CheckValue::Unchecked
                                                               : CheckValue::Checked);
        }
        return true;
    }
    if (auto* option = dynamic_cast<OptionButton*>(&control)) {
        if (Press(control, MouseButton::Left, x, y)) {
            // An option that is already on has no change to report, so its click is raised
            // directly. Otherwise the setter turns it on and raises the click.
            if (option->Value()) {
                option->OnClick.Raise();
            } else {
                option->Value(true);
            }
        }
        return true;
    }
    if (Press(control, MouseButton::Left, x, y))
        control.OnClick.Raise();
    return true;
}

bool UserInput::DoubleClick(Control& control, float x, float y) {
    if (!Click(control, x, y))
        return false;
    // The second click of the pair raises OnDblClick alone, without another down and up.
    if (Alive(control))
        control.OnDblClick.Raise();
    return true;
}

bool UserInput::RightClick(Control& control, float x, float y) {
    if (!control.AcceptsInput())
        return false;
    auto keep = control.shared_from_this();
    if (TakeFocus(control))
        Press(control, MouseButton::Right, x, y);
    return true;
}

bool UserInput::Focus(Control& control) {
    if (!control.AcceptsInput() || !control.CanFocus())
        return false;
    if (!control.HasFocus())
        control.SetFocus();
    return true;
}

bool UserInput::MouseDown(Control& control, int button, int shift, float x, float y) {
    if (!control.AcceptsInput())
        return false;
    auto keep = control.shared_from_this();
    if (TakeFocus(control))
        control.OnMouseDown.Raise(button, shift, x, y);
    return true;
}

bool UserInput::MouseMove(Control& control, int button, int shift, float x, float y) {
    if (!control.AcceptsInput())
        return false;
    auto keep = control.shared_from_this();
    // Moving the pointer leaves the focus alone. Of the three raw mouse gestures just MouseDown
    // moves it, and none of them adds an OnClick.
    control.OnMouseMove.Raise(button, shift, x, y);
    return true;
}

bool UserInput::MouseUp(Control& control, int button, int shift, float x, float y) {
    if (!control.AcceptsInput())
        return false;
    auto keep = control.shared_from_this();
    control.OnMouseUp.Raise(button, shift, x, y);
    return true;
}

bool UserInput::ClickNode(Node& node, Point at) {
    TreeView* tree = node.Tree();
    if (!tree || !tree->AcceptsInput() || !node.IsShown())
        return false;
    auto keepTree = tree->shared_from_this();
    auto keepNode = node.shared_from_this();
    // PointOf is evaluated even when the caller gives a point, and before any handler can change
    // the tree.
    const auto [x, y] = at.value_or(tree->PointOf(node));
    if (!TakeFocus(*tree))
        return true;
    tree->OnMouseDown.Raise(MouseButton::Left, 0, x, y);
    if (!Alive(*tree))
        return true;
    // The down handler may have removed the node. keepNode keeps the object valid, but a node that
    // has left the tree must not be selected or reported; the tree still gets its up and click
    // events.
    if (node.Tree() == tree) {
        tree->SelectedItem(&node);
        tree->OnNodeClick.Raise(node);
        if (!Alive(*tree))
            return true;
    }
    tree->OnMouseUp.Raise(MouseButton::Left, 0, x, y);
    if (Alive(*tree))
        tree->OnClick.Raise();
    return true;
}

bool UserInput::DoubleClickNode(Node& node, Point at) {
    TreeView* tree = node.Tree();
    if (!tree)
        return false;
    auto keepTree = tree->shared_from_this();
    auto keepNode = node.shared_from_this();
    if (!ClickNode(node, at))
        return false;
    if (!Alive(*tree))
        return true;
    tree->OnDblClick.Raise();
    // The toggle comes after OnDblClick, so the handler still sees the old expansion state. The
    // node is checked again because that handler may have removed it or its children.
    if (Alive(*tree) && node.Tree() == tree && node.Children() > 0)
        ToggleNode(node);
    return true;
}

bool UserInput::RightClickNode(Node& node, Point at) {
    TreeView* tree = node.Tree();
    if (!tree || !tree->AcceptsInput() || !node.IsShown())
        return false;
    auto keepTree = tree->shared_from_this();
    const auto [x, y] = at.value_or(tree->PointOf(node));
    // The selection is not moved here, whereas RightClickItem selects the item under the pointer.
    if (TakeFocus(*tree))
        Press(*tree, MouseButton::Right, x, y);
    return true;
}

bool UserInput::ToggleNode(Node& node) {
    TreeView* tree = node.Tree();
    if (!tree || !tree->AcceptsInput() || !node.IsShown() || node.Children() == 0)
        return false;
    auto keepTree = tree->shared_from_this();
    auto keepNode = node.shared_from_this();
    if (node.Expanded()) {
        // Collapsing would hide a selection below this node, so the selection moves up to the node
        // first. With root > a > b and b selected, collapsing root walks from b to a, finds that
        // a's parent is root and selects root. If the node itself or one outside its branch is
        // selected, nothing moves.
        for (Node* n = tree->SelectedItem(); n; n = n->Parent()) {
            if (n->Parent() == &node) {
                tree->SelectedItem(&node);
                break;
            }
        }
    }
    node.Expanded(!node.Expanded());
    return true;
}

bool UserInput::HoverNode(Node& node, Point at) {
    TreeView* tree = node.Tree();
    if (!tree || !tree->AcceptsInput() || !node.IsShown())
        return false;
    auto keepTree = tree->shared_from_this();
    const auto [x, y] = at.value_or(tree->PointOf(node));
    tree->OnMouseMove.Raise(0, 0, x, y);
    return true;
}

bool UserInput::ClickItem(ListItem& item, Point at) {
    ListView* list = item.Owner();
    if (!list || !list->AcceptsInput())
        return false;
    auto keepList = list->shared_from_this();
    auto keepItem = item.shared_from_this();
    const auto [x, y] = at.value_or(list->PointOf(item));
    if (!TakeFocus(*list))
        return true;
    list->OnMouseDown.Raise(MouseButton::Left, 0, x, y);
    if (!Alive(*list))
        return true;
    // As with tree nodes, an item removed by the down handler is neither selected nor reported,
    // but the list still receives up and click.
    if (item.Owner() == list) {
        list->SelectedItem(&item);
        list->OnItemClick.Raise(item);
        if (!Alive(*list))
            return true;
    }
    list->OnMouseUp.Raise(MouseButton::Left, 0, x, y);
    if (Alive(*list))
        list->OnClick.Raise();
    return true;
}

bool UserInput::DoubleClickItem(ListItem& item, Point at) {
    ListView* list = item.Owner();
    if (!list)
        return false;
    auto keepList = list->shared_from_this();
    if (!ClickItem(item, at))
        return false;
    if (Alive(*list))
        list->OnDblClick.Raise();
    return true;
}

bool UserInput::RightClickItem(ListItem& item, Point at) {
    ListView* list = item.Owner();
    if (!list || !list->AcceptsInput())
        return false;
    auto keepList = list->shared_from_this();
    const auto [x, y] = at.value_or(list->PointOf(item));
    if (!TakeFocus(*list))
        return true;
    // The item is selected before the mouse events, so their handlers can already read it from
    // SelectedItem. OnItemClick is not raised.
    list->SelectedItem(&item);
    Press(*list, MouseButton::Right, x, y);
    return true;
}

bool UserInput::SelectTab(Tab& tab) {
    TabStrip* strip = tab.Owner();
    if (!strip || !strip->AcceptsInput())
        return false;
    auto keep = strip->shared_from_this();
    if (!TakeFocus(*strip))
        return true;
    strip->OnMouseDown.Raise(MouseButton::Left, 0, 0, 0);
    // If the down handler removed the tab, the gesture ends here, without an up event.
    if (!Alive(*strip) || tab.Owner() != strip)
        return true;
    strip->SelectedItem(&tab);
    if (Alive(*strip))
        strip->OnMouseUp.Raise(MouseButton::Left, 0, 0, 0);
    return true;
}

bool UserInput::SelectIndex(ListControl& list, int index) {
    if (!list.AcceptsInput() || index < 0 || index >= list.ListCount())
        return false;
    auto keep = list.shared_from_this();
    if (!TakeFocus(list))
        return true;
    list.OnMouseDown.Raise(MouseButton::Left, 0, 0, 0);
    // The down handler may have shortened the list, so the index is checked against the new count.
    if (!Alive(list) || index >= list.ListCount())
        return true;
    if (list.ListIndex() == index) {
        // Choosing the entry that is already chosen still clicks it.
        list.OnClick.Raise();
    } else {
        // The setter raises OnClick for a changed index, which is why just the other branch raises
        // it by hand.
        list.ListIndex(index);
    }
    if (Alive(list))
        list.OnMouseUp.Raise(MouseButton::Left, 0, 0, 0);
    return true;
}

bool UserInput::TypeText(Control& control, const std::string& text) {
    auto* box = dynamic_cast<TextBox*>(&control);
    auto* combo = dynamic_cast<ComboBox*>(&control);
    if (!control.AcceptsInput() || (!box && !combo))
        return false;
    if (box && box->Locked())
        return false;
    if (combo && combo->Style() == ComboStyle::DropDownList)
        return false;
    auto keep = control.shared_from_this();
    if (!TakeFocus(control))
        return true;
    for (char c : text) {
        // The cast through unsigned char keeps bytes above 127 positive. The handler receives key
        // by reference and may replace the character, or set it to 0 to swallow it.
        int key = static_cast<unsigned char>(c);
        control.OnKeyPress.Raise(key);
        if (!Alive(control))
            return true;
        if (key == 0)
            continue;
        const std::string typed(1, static_cast<char>(key));
        if (box) {
            // Selected text is about to be replaced, so it does not count towards the limit. With
            // MaxLength 5, five characters and two of them selected, 3 is below 5 and the key is
            // taken; with nothing selected it is dropped, after OnKeyPress has run. A MaxLength of
            // 0 means no limit.
            if (box->MaxLength() > 0 &&
                static_cast<int>(box->Text().size()) - box->SelLength() >= box->MaxLength()) {
                continue;
            }
            box->SelText(typed);
        } else {
            // A combo box gets the character at the end of its text; a text box gets it in place
            // of its selection.
            combo->TypeText(combo->Text() + typed);
        }
        if (!Alive(control))
            return true;
    }
    return true;
}

bool UserInput::PressKey(Form& form, int keyCode) {
    if (!form.TakesInput())
        return false;
    auto keep = form.shared_from_this();
    Control* focused = form.ActiveControl();
    // The active control counts as focused just when it really has the focus and accepts input.
    // Otherwise Return and Escape can still reach the form's buttons, but other keys are refused.
    if (focused && (!focused->HasFocus() || !focused->AcceptsInput()))
        focused = nullptr;
    const bool onButton = focused && dynamic_cast<CommandButton*>(focused);
    if (keyCode == KeyCode::Return) {
        // A focused button wins over the default button. When there is neither, Return falls
        // through and reaches the focused control as an ordinary key.
        Control* target = onButton ? focused : form.DefaultButton();
        if (target)
            return Click(*target);
    } else if (keyCode == KeyCode::Escape) {
        if (Control* target = form.CancelButton())
            return Click(*target);
    } else if (keyCode == KeyCode::Space && focused &&
               (onButton || dynamic_cast<CheckBox*>(focused) ||
                dynamic_cast<OptionButton*>(focused))) {
        return Click(*focused);
    }
    if (!focused)
        return false;
    auto keepFocused = focused->shared_from_this();
    int key = keyCode;
    focused->OnKeyDown.Raise(key, 0);
    if (!Alive(*focused))
        return true;
    // A key down handler that sets key to 0 suppresses the key press. Any other change it makes is
    // not passed on, since ascii starts again from keyCode, and the key up event below is raised
    // in either case.
    if (key != 0 && keyCode < 128) {
        int ascii = keyCode;
        focused->OnKeyPress.Raise(ascii);
        if (!Alive(*focused))
            return true;
    }
    int up = keyCode;
    focused->OnKeyUp.Raise(up, 0);
    return true;
}

bool UserInput::ChooseMenu(Menu& item, bool openParents) {
    Form* form = item.ParentForm();
    if (!form || !form->TakesInput() || item.IsSeparator())
        return false;
    if (!item.EffectivelyVisible() || !item.EffectivelyEnabled())
        return false;
    std::vector<std::shared_ptr<Menu>> path;
    // Inserting at the front puts the outermost menu first: for File > Export > Text the clicks go
    // to File, Export and Text in that order. Without openParents the path holds the item alone.
    for (Menu* m = &item; m; m = openParents ? m->Parent() : nullptr)
        path.insert(path.begin(), m->shared_from_this());
    auto keep = form->shared_from_this();
    for (const auto& m : path) {
        // A parent's handler may unload the form or rebuild the menu. The shared pointers in path
        // keep removed menus valid until this check skips them.
        if (!form->IsLoaded() || m->ParentForm() != form)
            break;
        m->OnClick.Raise(*m);
    }
    return true;
}

bool UserInput::OpenMenu(Menu& menu) {
    Form* form = menu.ParentForm();
    if (!form || !form->TakesInput() || !menu.EffectivelyEnabled())
        return false;
    auto keep = menu.shared_from_this();
    menu.OnClick.Raise(menu);
    return true;
}

bool UserInput::ClickToolbarButton(ToolbarButton& button) {
    Toolbar* bar = button.Owner();
    if (!bar || !bar->AcceptsInput() || !button.Enabled() || !button.Visible())
        return false;
    if (button.Style() == ToolbarButtonStyle::Separator)
        return false;
    auto keep = bar->shared_from_this();
    // A check button flips before the event, so the handler reads the new state.
    if (button.Style() == ToolbarButtonStyle::Check)
        button.Value(!button.Value());
    bar->OnButtonClick.Raise(button);
    return true;
}

bool UserInput::StepUpDown(UpDown& upDown, bool up) {
    if (!upDown.AcceptsInput())
        return false;
    auto keep = upDown.shared_from_this();
    upDown.Step(up);
    return true;
}

bool UserInput::CloseForm(Form& form) {
    if (!form.TakesInput() || !form.ControlBox())
        return false;
    // False can also mean that the form was asked to close and did not, so a caller who must tell
    // this from a refused gesture has to test the conditions above itself.
    return form.Unload(UnloadMode::FormControlMenu);
}

bool UserInput::ResizeForm(Form& form, float width, float height) {
    if (!form.TakesInput() || form.WindowState() != WindowState::Normal)
        return false;
    form.Move(form.Left(), form.Top(), width, height);
    return true;
}

bool UserInput::SetWindowState(Form& form, int state) {
    if (!form.IsLoaded() || !form.Visible())
        return false;
    form.WindowState(state);
    return true;
}

}  // namespace ui
