// A label: a caption the user cannot change. With AutoSize it takes the size of its
// caption in its font.
#pragma once

#include <string>

#include "ui/Control.h"

namespace ui {

class Label : public Control {
  public:
    std::string TypeName() const override { return "Label"; }
    bool CanFocus() const override { return false; }

    const std::string& Caption() const { return caption_; }
    void Caption(const std::string& value);
    bool AutoSize() const { return autoSize_; }
    void AutoSize(bool value);
    bool WordWrap() const { return wordWrap_; }
    void WordWrap(bool value);
    // 0 left, 1 right, 2 centre.
    int Alignment() const { return alignment_; }
    void Alignment(int value);
    // False: "&" is shown as written instead of marking an access key.
    bool UseMnemonic() const { return useMnemonic_; }
    void UseMnemonic(bool value);
    // 0 transparent, 1 opaque.
    int BackStyle() const { return backStyle_; }
    void BackStyle(int value);

    // The caption as shown.
    std::string DisplayText() const;

  private:
    void Fit();

    std::string caption_;
    bool autoSize_ = false;
    bool wordWrap_ = false;
    int alignment_ = 0;
    bool useMnemonic_ = true;
    int backStyle_ = 1;
};

}  // namespace ui
