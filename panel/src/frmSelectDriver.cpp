#include "panel/frmSelectDriver.h"

#include "ui/ListBox.h"

namespace panel {

frmSelectDriver::frmSelectDriver() : Form("frmSelectDriver") {}

frmSelectDriver::~frmSelectDriver() = default;

void frmSelectDriver::CreateControls() {
    ShowInTaskbar(false);
    auto list = Add<ui::ListBox>("List1");
    // The names are read back by index in the order they were added.
    list->Sorted(false);
}

ui::ListBox& frmSelectDriver::List1() {
    if (!IsLoaded())
        Load();
    return *Get<ui::ListBox>("List1");
}

}  // namespace panel
