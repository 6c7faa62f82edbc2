// A push button. Setting Value to true in code clicks it, as the user would.
#pragma once

#include <string>

#include "ui/Control.h"
#include "ui/Picture.h"

namespace ui {

class CommandButton : public Control {
  public:
    std::string TypeName() const override { return "CommandButton"; }

    const std::string& Caption() const { return caption_; }
    void Caption(const std::string& value);
    // Enter clicks the default button, Esc the cancel button.
    bool Default() const { return default_; }
    void Default(bool value);
    bool Cancel() const { return cancel_; }
    void Cancel(bool value);
    bool Value() const { return false; }
    // True raises Click.
    void Value(bool value);
    const ui::Picture& Picture() const { return picture_; }
    void Picture(const ui::Picture& value);

  private:
    std::string caption_;
    bool default_ = false;
    bool cancel_ = false;
    ui::Picture picture_;
};

}  // namespace ui
