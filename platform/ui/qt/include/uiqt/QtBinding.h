// Shows the forms of the ui model in Qt 6 Widgets windows and turns the user's input into
// the model's events (through ui::UserInput). It holds no logic of its own: every window
// is redrawn from the model after each change, and every click, key and menu choice goes
// to the model as the user's gesture.
//
// It is also the prompt service: message boxes, the file dialog, modal forms and popup
// menus ask the real user. An error raised by the model while it handles the user's
// input is shown in a message box; the program goes on.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/PromptService.h"

class QWidget;

namespace ui {
class Control;
}

namespace uiqt {

// A kind of control that another library draws (by the control's TypeName): how its widget
// is made and brought up to date with the control. Geometry, visibility and enabled state
// are set by the binding before update.
struct WidgetKind {
    std::function<QWidget*(ui::Control& control, QWidget* parent)> create;
    std::function<void(ui::Control& control, QWidget& widget)> update;
};
void RegisterWidgetKind(const std::string& typeName, WidgetKind kind);

class QtBinding : public ui::PromptService {
  public:
    // Needs a QApplication. driveClock: the application's clock follows the real time
    // (off for tests, which advance it themselves).
    explicit QtBinding(bool driveClock = true);
    ~QtBinding() override;
    QtBinding(const QtBinding&) = delete;
    QtBinding& operator=(const QtBinding&) = delete;

    // Brings every window up to date with the model now (it also happens on its own
    // after every change, once control returns to the event loop).
    void Sync();
    // The widget that shows the control (a form's top-level window), after Sync.
    QWidget* WidgetOf(const ui::Control& control) const;
    // The application's event loop ends once no form is loaded any more.
    void QuitWhenNoFormsLoaded(bool value);

    int AskMessageBox(const ui::MessageBoxRequest& request) override;
    std::optional<std::string> AskFileName(const ui::FileDialogRequest& request) override;
    void RunModal(ui::Form& form) override;
    ui::Menu* AskPopupChoice(ui::Form& form, ui::Menu& popup, float x, float y) override;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace uiqt
