// A simulated user for tests of windows built on the ui model.
//
// Made at the start of a test, it resets the window layer (no forms, a 1024 x 768 screen,
// the clock at 0) and answers every prompt from the test's script: message boxes, file
// dialogs, modal forms and popup menus. What the user cannot do (a click on a disabled
// control, a menu item that is not shown, a modal form left open by its script) throws
// std::logic_error, which fails the test.
//
// Unscripted prompts: a message box gets its default button, a file dialog is cancelled,
// a popup is dismissed; all are logged. An unscripted modal form throws.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/Form.h"
#include "ui/PromptService.h"

namespace ui {
class ComboBox;
class ListControl;
class ListItem;
class Node;
class Tab;
class ToolbarButton;
class UpDown;
}  // namespace ui

namespace testing_support {

class UiDriver : public ui::PromptService {
  public:
    UiDriver();
    ~UiDriver() override;
    UiDriver(const UiDriver&) = delete;
    UiDriver& operator=(const UiDriver&) = delete;

    // Gestures (see ui::UserInput for the events each raises).
    void Click(ui::Control& control);
    void DoubleClick(ui::Control& control);
    void RightClick(ui::Control& control);
    void MouseDown(ui::Control& control, int button, float x, float y, int shift = 0);
    void MouseMove(ui::Control& control, int button, float x, float y, int shift = 0);
    void MouseUp(ui::Control& control, int button, float x, float y, int shift = 0);
    void Click(ui::Node& node);
    void DoubleClick(ui::Node& node);
    void RightClick(ui::Node& node);
    void Toggle(ui::Node& node);
    void Hover(ui::Node& node);
    void Click(ui::ListItem& item);
    void DoubleClick(ui::ListItem& item);
    void RightClick(ui::ListItem& item);
    void Click(ui::Tab& tab);
    void Click(ui::ToolbarButton& button);
    void Select(ui::ListControl& list, int index);
    // The first entry of that text (exact).
    void Select(ui::ListControl& list, const std::string& text);
    void Type(ui::Control& control, const std::string& text);
    void Press(ui::Form& form, int keyCode);
    void Choose(ui::Menu& item);
    void Step(ui::UpDown& upDown, bool up);
    // The close box; answers whether the form closed.
    bool Close(ui::Form& form);
    void Resize(ui::Form& form, float width, float height);

    // Scripts, used in the order queued.
    void AnswerMessageBox(int answer);
    void AnswerFileDialog(std::optional<std::string> fileName);
    // The next modal form shown runs the script, which must hide or unload it.
    void OnModal(std::function<void(ui::Form&)> script);
    // The next popup: choose the item of that name (and element index) below it...
    void ChoosePopupItem(const std::string& name, int index = -1);
    // ...or decide from the popup as shown (return null to dismiss).
    void ChoosePopupItem(std::function<ui::Menu*(ui::Menu& popup)> choose);
    void DismissPopup();

    // What was asked.
    const std::vector<ui::MessageBoxRequest>& MessageBoxes() const { return messageBoxes_; }
    const std::vector<ui::FileDialogRequest>& FileDialogs() const { return fileDialogs_; }
    // Names of the popups shown, and of the modal forms run.
    const std::vector<std::string>& Popups() const { return popups_; }
    const std::vector<std::string>& ModalForms() const { return modalForms_; }
    // Scripts not used yet.
    std::size_t PendingScripts() const;

    // Moves the application's clock on, raising the timers that fall due.
    void Advance(std::int64_t ms);

    // ui::PromptService
    int AskMessageBox(const ui::MessageBoxRequest& request) override;
    std::optional<std::string> AskFileName(const ui::FileDialogRequest& request) override;
    void RunModal(ui::Form& form) override;
    ui::Menu* AskPopupChoice(ui::Form& form, ui::Menu& popup, float x, float y) override;

  private:
    std::deque<int> answers_;
    std::deque<std::optional<std::string>> files_;
    std::deque<std::function<void(ui::Form&)>> modals_;
    std::deque<std::function<ui::Menu*(ui::Menu&)>> popupChoices_;
    std::vector<ui::MessageBoxRequest> messageBoxes_;
    std::vector<ui::FileDialogRequest> fileDialogs_;
    std::vector<std::string> popups_;
    std::vector<std::string> modalForms_;
};

}  // namespace testing_support
