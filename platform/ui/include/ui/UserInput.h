// What a user does to the windows, turned into the events the controls raise. The Qt
// binding and the test driver both come through here, so a click means the same in a
// real window and in a test.
//
// Each call answers false, and raises nothing, when the user could not do it now: the
// control hidden or disabled, its form not taking input (a modal form is open), a node
// not shown, a menu item disabled.
#pragma once

#include <string>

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

class UserInput {
  public:
    // Focus (where the control takes it), MouseDown, MouseUp, Click; a check box
    // toggles, an option button is chosen, a command button clicks.
    static bool Click(Control& control, float x = 0, float y = 0);
    static bool DoubleClick(Control& control, float x = 0, float y = 0);
    // MouseDown and MouseUp with the right button.
    static bool RightClick(Control& control, float x = 0, float y = 0);
    static bool MouseDown(Control& control, int button, int shift, float x, float y);
    static bool MouseMove(Control& control, int button, int shift, float x, float y);
    static bool MouseUp(Control& control, int button, int shift, float x, float y);

    // Tree: MouseDown, select, NodeClick, MouseUp, Click.
    static bool ClickNode(Node& node);
    // Tree: the click, DblClick, then the node opens or closes when it has children.
    static bool DoubleClickNode(Node& node);
    // Tree: MouseDown and MouseUp with the right button over the node; no selection.
    static bool RightClickNode(Node& node);
    // Tree: the plus or minus of a node with children; collapsing an ancestor of the
    // selected node selects the collapsed node (without NodeClick).
    static bool ToggleNode(Node& node);
    static bool HoverNode(Node& node);

    // List view: MouseDown, select, ItemClick, MouseUp, Click.
    static bool ClickItem(ListItem& item);
    static bool DoubleClickItem(ListItem& item);
    // List view: the item under the pointer is selected (no ItemClick), then MouseDown
    // and MouseUp with the right button.
    static bool RightClickItem(ListItem& item);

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

    // A menu item chosen from the menu bar: each menu above it raises Click as it opens,
    // then the item itself.
    static bool ChooseMenu(Menu& item);
    static bool ClickToolbarButton(ToolbarButton& button);
    static bool StepUpDown(UpDown& upDown, bool up);

    // The close box: Unload with UnloadMode::FormControlMenu; false when cancelled.
    static bool CloseForm(Form& form);
    // The user sizes the window (outer size, twips).
    static bool ResizeForm(Form& form, float width, float height);
    static bool SetWindowState(Form& form, int state);
};

}  // namespace ui
