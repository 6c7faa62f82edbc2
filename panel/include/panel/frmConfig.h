// The panel's main window. For now only its frame: the caption; its controls, views and
// commands come with the main window's own work.
#pragma once

#include "ui/Form.h"

namespace panel {

class frmConfig : public ui::Form {
  public:
    frmConfig();

  protected:
    void CreateControls() override;
};

}  // namespace panel
