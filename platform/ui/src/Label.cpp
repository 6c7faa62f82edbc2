/*
 * Holds a label's text and appearance and, with automatic sizing on, resizes it to its text.
 * Setters that affect the measured text call Fit, which measures what DisplayText returns.
 */
#include "ui/Label.h"

#include <algorithm>

#include "ui/Application.h"
#include "ui/Caption.h"

namespace ui {

void Label::Caption(const std::string& value) {
    if (value == caption_)
        return;
    caption_ = value;
    Touch();
    Fit();
}

void Label::AutoSize(bool value) {
    autoSize_ = value;
    Touch();
    Fit();
}

void Label::WordWrap(bool value) {
    wordWrap_ = value;
    Touch();
}

void Label::Alignment(int value) {
    alignment_ = value;
    Touch();
}

void Label::UseMnemonic(bool value) {
    useMnemonic_ = value;
    Touch();
    Fit();
}

void Label::BackStyle(int value) {
    backStyle_ = value;
    Touch();
}

std::string Label::DisplayText() const {
    return useMnemonic_ ? StripAccessKeys(caption_) : caption_;
}

// The width is that of the widest line and the height grows by one line per line feed. An empty
// text still gets one line.
void Label::Fit() {
    if (!autoSize_)
        return;
    const std::string text = DisplayText();
    float height = App().MeasureTextHeight(Font());
    float width = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        // On the last line end is npos, and the oversized count makes substr take the rest.
        width = std::max(width, App().MeasureText(text.substr(start, end - start), Font()));
        if (end == std::string::npos)
            break;
        height += App().MeasureTextHeight(Font());
        start = end + 1;
    }
    Move(Left(), Top(), width, height);
}

}  // namespace ui
