// The Options dialog: three check boxes that show and change three choices of the main
// window (held as the checks of its hidden View items "Configuration Wizard",
// "Instructions" and "All"). OK hands the checks back to the window; Cancel and the close
// box change nothing. The window applies the choices once the dialog has closed.
#pragma once

#include "ui/Form.h"

namespace panel {

class formOptions : public ui::Form {
  public:
    // owner: the main window whose choices the dialog shows and sets.
    explicit formOptions(ui::Form& owner);
    ~formOptions() override;

  protected:
    void CreateControls() override;

  private:
    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();

    ui::Form& owner_;
};

}  // namespace panel
