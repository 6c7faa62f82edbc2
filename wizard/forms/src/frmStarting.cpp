/*
 * Builds a small fixed dialog without control box or taskbar entry, holding one picture and one
 * label; the numbers in the Tags are there for LoadResStrings, which the load event runs over the
 * form.
 */
#include "wizforms/frmStarting.h"

#include "ui/Label.h"
#include "ui/PictureBox.h"
#include "wizard/modWizard.h"

namespace wizard {

frmStarting::frmStarting() : Form("frmStarting") {
    OnLoad.Connect([this] { LoadResStrings(*this); });
}

void frmStarting::CreateControls() {
    BorderStyle(ui::BorderStyle::FixedDialog);
    ControlBox(false);
    ShowInTaskbar(false);
    Tag("10000");
    Move(0, 0, 6000, 2280);
    auto picture = Add<ui::PictureBox>("Image1");
    picture->Tag("1002");
    picture->Move(120, 120, 1560, 1500);
    auto label = Add<ui::Label>("lblStarting");
    label->Tag("10001");
    label->Move(1860, 720, 3960, 315);
}

}  // namespace wizard
