/*
 * Mirrors three checkable menu items of the owner window in a small options dialog. Loading copies
 * each item's checked state into its box, OK copies the boxes back and unloads, and Cancel unloads
 * without touching the owner, so changes take effect only on OK. Both directions look up boxes and
 * items by the names in kChoices. The owner is held by reference and must outlive the dialog.
 */
#include "panel/formOptions.h"

#include "ui/CheckBox.h"
#include "ui/CommandButton.h"
#include "ui/Frame.h"

namespace panel {

namespace {

// Each check box and the main window's item it mirrors, top to bottom.
constexpr struct {
    const char* box;
    const char* caption;
    const char* item;
} kChoices[] = {
    {"chkShowWizardOnStartup", "Show Configuration Wizard on startup", "menuViewConfigWiz"},
    {"chkShowInstructions", "Show context-sensitive instruction panel", "menuViewInstructions"},
    {"chkShowAllConfigurationTabs", "Show all configuration tabs", "menuViewAll"},
};

// The order in which OK hands the checks back.
constexpr int kApplyOrder[] = {2, 1, 0};

constexpr float kFrameLeft = 120;
constexpr float kFrameWidth = 4560;
constexpr float kRowHeight = 300;
constexpr float kRowGap = 90;
constexpr float kButtonWidth = 1215;
constexpr float kButtonHeight = 375;

}  // namespace

formOptions::formOptions(ui::Form& owner) : Form("formOptions"), owner_(owner) {
    OnLoad.Connect([this] { Form_Load(); });
}

formOptions::~formOptions() = default;

void formOptions::CreateControls() {
    Caption("Options");
    BorderStyle(ui::BorderStyle::FixedDialog);
    MinButton(false);
    MaxButton(false);
    ShowInTaskbar(false);
    StartUpPosition(ui::StartUpPosition::CenterOwner);

    auto frame = Add<ui::Frame>("Frame1");
    frame->Caption("Options");
    // Sized for exactly three rows: 360 + 900 + 180 + 180 = 1620. A further entry in kChoices
    // needs the 3 and the 2 raised here and its index added to kApplyOrder, or OK would not hand
    // it back.
    const float frameHeight = 360 + 3 * kRowHeight + 2 * kRowGap + 180;
    frame->Move(kFrameLeft, 120, kFrameWidth, frameHeight);
    frame->TabIndex(0);
    float top = 360;
    // The boxes ask for tab indexes 3 to 5, behind the frame (0), OK (1) and Cancel (2).
    int tab = 3;
    for (const auto& choice : kChoices) {
        auto box = frame->Add<ui::CheckBox>(choice.box);
        box->Caption(choice.caption);
        box->Move(240, top, kFrameWidth - 480, kRowHeight);
        box->TabIndex(tab++);
        top += kRowHeight + kRowGap;
    }

    const float buttonTop = 120 + frameHeight + 180;
    auto ok = Add<ui::CommandButton>("cmdOK");
    ok->Caption("OK");
    ok->Default(true);
    // OK ends 120 short of Cancel, whose right edge meets the frame's: 2130 + 1215 + 120 = 3465,
    // Cancel's left.
    ok->Move(kFrameLeft + kFrameWidth - 2 * kButtonWidth - 120, buttonTop, kButtonWidth,
             kButtonHeight);
    ok->TabIndex(1);
    auto cancel = Add<ui::CommandButton>("cmdCancel");
    cancel->Caption("Cancel");
    cancel->Cancel(true);
    cancel->Move(kFrameLeft + kFrameWidth - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight);
    cancel->TabIndex(2);

    Move(0, 0, kFrameLeft * 2 + kFrameWidth + 2 * FrameWidth(),
         buttonTop + kButtonHeight + 180 + CaptionHeight() + FrameWidth());

    ok->OnClick.Connect([this] { cmdOK_Click(); });
    cancel->OnClick.Connect([this] { cmdCancel_Click(); });
}

void formOptions::Form_Load() {
    for (const auto& choice : kChoices)
        Get<ui::CheckBox>(choice.box)->Value(owner_.GetMenu(choice.item).Checked() ? 1 : 0);
}

void formOptions::cmdOK_Click() {
    for (int i : kApplyOrder) {
        const auto& choice = kChoices[i];
        // Only a value of 1 counts as checked; any other value clears the item.
        owner_.GetMenu(choice.item).Checked(Get<ui::CheckBox>(choice.box)->Value() == 1);
    }
    Unload();
}

void formOptions::cmdCancel_Click() {
    Unload();
}

}  // namespace panel
