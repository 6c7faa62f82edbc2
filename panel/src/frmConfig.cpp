#include "panel/frmConfig.h"

namespace panel {

frmConfig::frmConfig() : Form("frmConfig") {}

void frmConfig::CreateControls() {
    Caption("Tolvaner Configuration Panel");
    StartUpPosition(ui::StartUpPosition::CenterScreen);
    Move(0, 0, 9600, 7200);
}

}  // namespace panel
