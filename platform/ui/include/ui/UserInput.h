// What a user does to the windows, turned into the events the controls raise. The Qt
// binding and the test driver both come through here, so a click means the same in a
// real window and in a test.
//
// Each call answers false, and raises nothing, when the user could not do it now: the
// control hidden or disabled, its form not taking input (a modal form is open), a node
// not shown, a menu item disabled.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace ui {

class CheckBox;
class ComboBox;
class Control;
class Form;
class ListControl;
class ListItem;
class ListView;
class Menu;
class Node;
class Tab;
class ToolbarButton;
class TreeView;
class UpDown;

// Where in its control a gesture on a node or list item happens (twips); without one,
// a point inside the item's row of the model's own layout.
using Point = std::optional<std::pair<float, float>>;

class UserInput {
  public:
    // Focus (where the control takes it), MouseDown, MouseUp, Click; a check box
    // toggles, an option button is chosen, a command button clicks.
    static bool Click(Control& control, float x = 0, float y = 0);
    static bool DoubleClick(Control& control, float x = 0, float y = 0);
    // MouseDown and MouseUp with the right button.
    static bool RightClick(Control& control, float x = 0, float y = 0);
    // The user moves the focus to the control (a click, the Tab key): LostFocus and
    // GotFocus.
    static bool Focus(Control& control);
    static bool MouseDown(Control& control, int button, int shift, float x, float y);
    static bool MouseMove(Control& control, int button, int shift, float x, float y);
    static bool MouseUp(Control& control, int button, int shift, float x, float y);

    // Tree: MouseDown, select, NodeClick, MouseUp, Click.
    static bool ClickNode(Node& node, Point at = std::nullopt);
    // Tree: the click, DblClick, then the node opens or closes when it has children.
    static bool DoubleClickNode(Node& node, Point at = std::nullopt);
    // Tree: MouseDown and MouseUp with the right button over the node; no selection.
    static bool RightClickNode(Node& node, Point at = std::nullopt);
    // Tree: the plus or minus of a node with children; collapsing an ancestor of the
    // selected node selects the collapsed node (without NodeClick).
    static bool ToggleNode(Node& node);
    static bool HoverNode(Node& node, Point at = std::nullopt);

    // List view: MouseDown, select, ItemClick, MouseUp, Click.
    static bool ClickItem(ListItem& item, Point at = std::nullopt);
    static bool DoubleClickItem(ListItem& item, Point at = std::nullopt);
    // List view: the item under the pointer is selected (no ItemClick), then MouseDown
    // and MouseUp with the right button.
    static bool RightClickItem(ListItem& item, Point at = std::nullopt);

    // The tab is selected and the strip raises Click.
    static bool SelectTab(Tab& tab);
    // The entry is chosen (Click when it changes); -1 is refused.
    static bool SelectIndex(ListControl& list, int index);
    // Types into a text box or combo: KeyPress for each character (a handler may drop or
    // change it), the selection replaced, Change.
    static bool TypeText(Control& control, const std::string& text);
    // Enter clicks the default button, Esc the cancel button, Space clicks a focused
    // button, check box or option button; other keys go to the focused control as
    // KeyDown, KeyPress, KeyUp.
    static bool PressKey(Form& form, int keyCode);

    // A menu item chosen from the menu bar: each menu above it raises Click as it opens
    // (unless the presenter raised those already with OpenMenu), then the item itself.
    static bool ChooseMenu(Menu& item, bool openParents = true);
    // A menu of the bar or a submenu opens: it raises Click, so that code can prepare
    // its items.
    static bool OpenMenu(Menu& menu);
    static bool ClickToolbarButton(ToolbarButton& button);
    static bool StepUpDown(UpDown& upDown, bool up);

    // The close box: Unload with UnloadMode::FormControlMenu; false when cancelled.
    static bool CloseForm(Form& form);
    // The user sizes the window (outer size, twips).
    static bool ResizeForm(Form& form, float width, float height);
    static bool SetWindowState(Form& form, int state);
};

}  // namespace ui
