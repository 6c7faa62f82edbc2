// The splash shown while the wizard window loads.
#pragma once

#include "ui/Form.h"

namespace wizard {

class frmStarting : public ui::Form {
  public:
    frmStarting();

  protected:
    void CreateControls() override;
};

}  // namespace wizard
