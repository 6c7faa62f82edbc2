// The floating instructions window: the embedded help viewer below a navigation toolbar,
// following the main window's help context on a 250 ms timer while it is shown.
#pragma once

#include <cstdint>
#include <memory>

#include "ui/Form.h"

namespace ui {
class ToolbarButton;
}

namespace panel {

class frmConfig;

class formHelp : public ui::Form {
  public:
    explicit formHelp(frmConfig& mainWindow);

    // Checks the Instructions item, puts the window at the right of the main window with
    // the topic of the main window's help context, starts the timer and shows the window;
    // false, with the window not shown, when any step fails.
    bool ShowInstructions();
    void HideInstructions();

    std::int32_t ContextShown() const { return contextShown_; }
    // The viewer control, or null.
    std::shared_ptr<ui::Control> Viewer() const;

  protected:
    void CreateControls() override;

  private:
    void Form_Load();
    void Form_QueryUnload(int& cancel, int unloadMode);
    void Form_Resize();
    void tbHelpNavigation_ButtonClick(ui::ToolbarButton& button);
    void timerContextLookup_Timer();
    void HelpXtender1_OnNavComplete();

    frmConfig& main_;
    std::int32_t contextShown_ = 0;
};

}  // namespace panel
