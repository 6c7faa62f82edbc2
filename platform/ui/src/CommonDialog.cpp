/*
 * Packs the dialog's stored settings into one request for the application's current prompt
 * service, and stores the name that comes back.
 */
#include "ui/CommonDialog.h"

#include "ui/Application.h"
#include "ui/Errors.h"
#include "ui/PromptService.h"

namespace ui {

CommonDialog::CommonDialog() {
    Visible(false);
}

std::string CommonDialog::FileTitle() const {
    // "C:\data\a.ini" and "C:a.ini" both give "a.ini"; a name ending in a separator gives an empty
    // title.
    const auto slash = fileName_.find_last_of("\\/:");
    return slash == std::string::npos ? fileName_ : fileName_.substr(slash + 1);
}

void CommonDialog::ShowOpen() {
    Ask(false);
}
void CommonDialog::ShowSave() {
    Ask(true);
}

void CommonDialog::Ask(bool save) {
    FileDialogRequest request;
    request.save = save;
    request.title = dialogTitle_;
    request.fileName = fileName_;
    request.filter = filter_;
    request.filterIndex = filterIndex_;
    request.initDir = initDir_;
    request.defaultExt = defaultExt_;
    request.flags = flags_;
    auto chosen = App().Prompt().AskFileName(request);
    if (!chosen) {
        // Either way a cancel leaves the stored name alone, so without CancelError the caller
        // cannot tell it from choosing the same name.
        if (cancelError_)
            throw Error(ErrorNumber::CancelSelected, TypeName());
        return;
    }
    fileName_ = *chosen;
}

}  // namespace ui
