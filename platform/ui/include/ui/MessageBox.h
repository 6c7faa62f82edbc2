// Message boxes: the runtime's MsgBox, answered through the prompt service.
#pragma once

#include <string>
#include <vector>

namespace ui {

namespace Buttons {
enum : int {
    OKOnly = 0,
    OKCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5,
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
    DefaultButton1 = 0,
    DefaultButton2 = 256,
    DefaultButton3 = 512,
};
}

namespace Answer {
enum : int { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
}

// Shows the prompt and answers the button chosen. An empty title is the application's
// title (App().Title()).
int MsgBox(const std::string& prompt, int buttons = Buttons::OKOnly, const std::string& title = "",
           const std::string& helpFile = "", int context = 0);

// The buttons a style offers, left to right, and the one that is the default.
std::vector<int> ButtonsOf(int buttons);
int DefaultAnswerOf(int buttons);
// "OK", "Cancel", "Yes", ...
std::string AnswerName(int answer);

}  // namespace ui
