/*
 * Works out which buttons a message box offers and which is the default, and sends the request to
 * the application's prompt service. The buttons value packs several choices into bit fields, which
 * ButtonsOf and DefaultAnswerOf take apart.
 */
#include "ui/MessageBox.h"

#include "ui/Application.h"
#include "ui/PromptService.h"

namespace ui {

std::vector<int> ButtonsOf(int buttons) {
    // The low four bits pick the set; a value without a case of its own offers OK alone.
    switch (buttons & 0xF) {
        case Buttons::OKCancel:
            return {Answer::OK, Answer::Cancel};
        case Buttons::AbortRetryIgnore:
            return {Answer::Abort, Answer::Retry, Answer::Ignore};
        case Buttons::YesNoCancel:
            return {Answer::Yes, Answer::No, Answer::Cancel};
        case Buttons::YesNo:
            return {Answer::Yes, Answer::No};
        case Buttons::RetryCancel:
            return {Answer::Retry, Answer::Cancel};
        default:
            return {Answer::OK};
    }
}

int DefaultAnswerOf(int buttons) {
    const std::vector<int> offered = ButtonsOf(buttons);
    // Bits 8 to 11 hold the default's position, counted from zero. With Yes and No on offer, 0x100
    // gives 1 and so No; a position past the end falls back to the first button.
    const std::size_t which = static_cast<std::size_t>((buttons >> 8) & 0xF);
    return which < offered.size() ? offered[which] : offered.front();
}

std::string AnswerName(int answer) {
    switch (answer) {
        case Answer::OK:
            return "OK";
        case Answer::Cancel:
            return "Cancel";
        case Answer::Abort:
            return "Abort";
        case Answer::Retry:
            return "Retry";
        case Answer::Ignore:
            return "Ignore";
        case Answer::Yes:
            return "Yes";
        case Answer::No:
            return "No";
        default:
            return "";
    }
}

int MsgBox(const std::string& prompt, int buttons, const std::string& title,
           const std::string& helpFile, int context) {
    // An empty title is replaced by the application's.
    MessageBoxRequest request{prompt, buttons, title.empty() ? App().Title() : title, helpFile,
                              context};
    return App().Prompt().AskMessageBox(request);
}

}  // namespace ui
