// Where the answers of the user come from: message boxes, the file dialog, modal forms
// and popup menus. The Qt binding asks the user; the test driver answers from a script.
// Without either, a built-in service answers as a user who gives no input would.
#pragma once

#include <optional>
#include <string>

namespace ui {

class Form;
class Menu;

struct MessageBoxRequest {
    std::string prompt;
    int buttons = 0;  // a Buttons:: set, an icon and a default-button flag added together
    std::string title;
    std::string helpFile;
    int context = 0;
};

struct FileDialogRequest {
    bool save = false;
    std::string title;
    std::string fileName;
    std::string filter;  // "Text (*.txt)|*.txt|All Files (*.*)|*.*"
    int filterIndex = 1;
    std::string initDir;
    std::string defaultExt;
    int flags = 0;
};

class PromptService {
  public:
    virtual ~PromptService() = default;
    // The button chosen (an Answer:: value).
    virtual int AskMessageBox(const MessageBoxRequest& request) = 0;
    // The file chosen, or nullopt when the dialog was cancelled.
    virtual std::optional<std::string> AskFileName(const FileDialogRequest& request) = 0;
    // Returns once the form, shown modal, is hidden or unloaded.
    virtual void RunModal(Form& form) = 0;
    // The item chosen from the popup (a leaf below it), or null when it was dismissed.
    virtual Menu* AskPopupChoice(Form& form, Menu& popup, float x, float y) = 0;
};

// The built-in service: the default button, a cancelled dialog, a dismissed popup, and a
// modal form closed as by its close box.
PromptService& NoUserPrompt();

}  // namespace ui
