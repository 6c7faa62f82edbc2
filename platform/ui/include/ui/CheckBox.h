// A check box. Value 0 unchecked, 1 checked, 2 greyed; every change of Value, in code or
// by the user, raises Click.
#pragma once

#include <string>

#include "ui/Control.h"

namespace ui {

class CheckBox : public Control {
  public:
    std::string TypeName() const override { return "CheckBox"; }

    const std::string& Caption() const { return caption_; }
    void Caption(const std::string& value);
    int Value() const { return value_; }
    // 380 outside 0 to 2.
    void Value(int value);

  private:
    std::string caption_;
    int value_ = 0;
};

}  // namespace ui
