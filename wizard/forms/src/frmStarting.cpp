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
    Move(0, 0, 4800, 1500);
    auto picture = Add<ui::PictureBox>("Image1");
    picture->Tag("1001");
    picture->Move(120, 120, 900, 900);
    auto label = Add<ui::Label>("lblStarting");
    label->Tag("10001");
    label->Move(1200, 420, 3360, 315);
}

}  // namespace wizard
