// An option button. The option buttons of one container form a group: setting one to
// true clears the others. Setting Value to true in code raises Click, as the user's
// click does.
#pragma once

#include <string>

#include "ui/Control.h"

namespace ui {

class OptionButton : public Control {
  public:
    std::string TypeName() const override { return "OptionButton"; }

    const std::string& Caption() const { return caption_; }
    void Caption(const std::string& value);
    bool Value() const { return value_; }
    void Value(bool value);

  private:
    std::string caption_;
    bool value_ = false;
};

}  // namespace ui
