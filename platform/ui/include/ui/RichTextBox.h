// A rich-text box: holds a text in RTF; Text is its plain text.
#pragma once

#include <string>

#include "ui/Control.h"

namespace ui {

class RichTextBox : public Control {
  public:
    RichTextBox();
    std::string TypeName() const override { return "RichTextBox"; }

    const std::string& TextRTF() const { return rtf_; }
    void TextRTF(const std::string& value);
    // The plain text of the RTF: paragraphs end in "\r\n".
    std::string Text() const;
    // Replaces the contents with a plain text.
    void Text(const std::string& value);
    bool Locked() const { return locked_; }
    void Locked(bool value);

    Event<> OnChange;

  private:
    std::string rtf_;
    bool locked_ = false;
};

// The plain text of an RTF document: control words dropped, \par and \line as line
// ends, \tab as a tab, \'hh as that byte, groups of pictures, fonts, colours, styles and
// other destinations left out. A text that is not RTF comes back unchanged.
std::string PlainTextOfRtf(const std::string& rtf);

}  // namespace ui
