#include "ui/PromptService.h"

#include "ui/Form.h"
#include "ui/MessageBox.h"

namespace ui {

namespace {

class NoUser : public PromptService {
  public:
    int AskMessageBox(const MessageBoxRequest& request) override {
        return DefaultAnswerOf(request.buttons);
    }
    std::optional<std::string> AskFileName(const FileDialogRequest&) override {
        return std::nullopt;
    }
    void RunModal(Form& form) override {
        // Nobody can answer the form: it is closed as by its close box.
        if (!form.Unload(UnloadMode::FormControlMenu))
            form.Hide();
    }
    Menu* AskPopupChoice(Form&, Menu&, float, float) override { return nullptr; }
};

}  // namespace

PromptService& NoUserPrompt() {
    static NoUser service;
    return service;
}

}  // namespace ui
