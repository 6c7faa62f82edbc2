// A frame: a captioned border that holds other controls.
#pragma once

#include <string>

#include "ui/Control.h"

namespace ui {

class Frame : public Control {
  public:
    std::string TypeName() const override { return "Frame"; }
    bool CanFocus() const override { return false; }

    const std::string& Caption() const { return caption_; }
    void Caption(const std::string& value);
    // 0 none, 1 fixed single.
    int BorderStyle() const { return borderStyle_; }
    void BorderStyle(int value);

  private:
    std::string caption_;
    int borderStyle_ = 1;
};

}  // namespace ui
