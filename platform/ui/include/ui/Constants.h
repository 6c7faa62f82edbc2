// Numeric codes of the window layer: mouse buttons, pointers, window states, unload
// modes, colours, key codes and control styles, with the values the window code compares.
#pragma once

#include <cstdint>

namespace ui {

namespace MouseButton {
enum : int { Left = 1, Right = 2, Middle = 4 };
}
namespace ShiftMask {
enum : int { Shift = 1, Ctrl = 2, Alt = 4 };
}

namespace MousePointer {
enum : int {
    Default = 0,
    Arrow = 1,
    Cross = 2,
    IBeam = 3,
    SizeNESW = 6,
    SizeNS = 7,
    SizeNWSE = 8,
    SizeWE = 9,
    UpArrow = 10,
    Hourglass = 11,
    NoDrop = 12,
    SizeAll = 15,
};
}

namespace WindowState {
enum : int { Normal = 0, Minimized = 1, Maximized = 2 };
}

// Why a form is asked to unload (QueryUnload's mode).
namespace UnloadMode {
enum : int { FormControlMenu = 0, FormCode = 1, AppWindows = 2, AppTaskManager = 3, FormOwner = 5 };
}

namespace ShowStyle {
enum : int { Modeless = 0, Modal = 1 };
}

namespace StartUpPosition {
enum : int { Manual = 0, CenterOwner = 1, CenterScreen = 2, WindowsDefault = 3 };
}

namespace BorderStyle {
enum : int { None = 0, FixedSingle = 1, Sizable = 2, FixedDialog = 3 };
}

// Colours: 0x00BBGGRR, or a system colour 0x800000nn.
namespace SystemColor {
inline constexpr std::int32_t WindowBackground = static_cast<std::int32_t>(0x80000005u);
inline constexpr std::int32_t WindowText = static_cast<std::int32_t>(0x80000008u);
inline constexpr std::int32_t ButtonFace = static_cast<std::int32_t>(0x8000000Fu);
inline constexpr std::int32_t ButtonShadow = static_cast<std::int32_t>(0x80000010u);
inline constexpr std::int32_t ButtonText = static_cast<std::int32_t>(0x80000012u);
inline constexpr std::int32_t Highlight = static_cast<std::int32_t>(0x8000000Du);
}  // namespace SystemColor

namespace KeyCode {
enum : int {
    Back = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Up = 38,
    Down = 40,
    F1 = 112
};
}

// Where an aligned control sticks to its form.
namespace Align {
enum : int { None = 0, Top = 1, Bottom = 2, Left = 3, Right = 4 };
}

namespace CheckValue {
enum : int { Unchecked = 0, Checked = 1, Grayed = 2 };
}

namespace ComboStyle {
enum : int { DropDownCombo = 0, Simple = 1, DropDownList = 2 };
}

// Where Nodes.Add puts a node relative to another.
namespace Relationship {
enum : int { First = 0, Last = 1, Next = 2, Previous = 3, Child = 4 };
}

namespace ListViewStyle {
enum : int { Icon = 0, SmallIcon = 1, List = 2, Report = 3 };
}

namespace LabelEditStyle {
enum : int { Automatic = 0, Manual = 1 };
}

namespace ToolbarButtonStyle {
enum : int { Default = 0, Check = 1, ButtonGroup = 2, Separator = 3, Placeholder = 4 };
}

namespace StatusPanelStyle {
enum : int { Text = 0, Caps = 1, Num = 2, Ins = 3, Scrl = 4, Time = 5, Date = 6 };
}

// How a popup menu tracks the mouse (Form::PopupMenu).
namespace PopupFlags {
enum : int { LeftButton = 0, RightButton = 2 };
}

// Common dialog flags the window code sets.
namespace FileDialogFlags {
enum : int {
    ReadOnly = 0x1,
    OverwritePrompt = 0x2,
    HideReadOnly = 0x4,
    PathMustExist = 0x800,
    FileMustExist = 0x1000,
};
}

// One pixel of the screen, in twips (1/1440 inch), the unit of every position and size.
inline constexpr float kDefaultTwipsPerPixel = 15.0f;

}  // namespace ui
