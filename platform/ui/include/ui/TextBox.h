// A text box. Setting Text in code raises Change, as typing does.
#pragma once

#include <string>

#include "ui/Control.h"

namespace ui {

class TextBox : public Control {
  public:
    TextBox();
    std::string TypeName() const override { return "TextBox"; }

    const std::string& Text() const { return text_; }
    void Text(const std::string& value);
    // The selection: start (0-based) and length, kept within the text.
    int SelStart() const { return selStart_; }
    void SelStart(int value);
    int SelLength() const { return selLength_; }
    void SelLength(int value);
    std::string SelText() const;
    // Replaces the selection and puts the caret after it.
    void SelText(const std::string& value);
    // Locked: the user cannot change the text (code can).
    bool Locked() const { return locked_; }
    void Locked(bool value);
    bool MultiLine() const { return multiLine_; }
    void MultiLine(bool value);
    int MaxLength() const { return maxLength_; }
    void MaxLength(int value);
    // 0 left, 1 right, 2 centre.
    int Alignment() const { return alignment_; }
    void Alignment(int value);

    Event<> OnChange;

  private:
    std::string text_;
    int selStart_ = 0;
    int selLength_ = 0;
    bool locked_ = false;
    bool multiLine_ = false;
    int maxLength_ = 0;
    int alignment_ = 0;
};

}  // namespace ui
