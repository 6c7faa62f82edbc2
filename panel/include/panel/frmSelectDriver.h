// A window that is never shown: its unsorted list box List1 is the scratch list through
// which the choice menus pass item names, in the store's order. The main window loads it
// hidden when it loads and unloads it when it closes.
#pragma once

#include <memory>

#include "ui/Form.h"

namespace ui {
class ListBox;
}

namespace panel {

class frmSelectDriver : public ui::Form {
  public:
    frmSelectDriver();
    ~frmSelectDriver() override;

    // The scratch list; loads the window, hidden, when it is not loaded.
    ui::ListBox& List1();

  protected:
    void CreateControls() override;
};

}  // namespace panel
