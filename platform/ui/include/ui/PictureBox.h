// A picture box: shows a picture and can hold other controls. With no picture it is a
// plain coloured area (a splitter bar, a panel of buttons).
#pragma once

#include <string>

#include "ui/Control.h"
#include "ui/Picture.h"

namespace ui {

class PictureBox : public Control {
  public:
    std::string TypeName() const override { return "PictureBox"; }

    const ui::Picture& Picture() const { return picture_; }
    void Picture(const ui::Picture& value);
    // 0 none, 1 fixed single.
    int BorderStyle() const { return borderStyle_; }
    void BorderStyle(int value);
    // The picture is stretched to the box.
    bool Stretch() const { return stretch_; }
    void Stretch(bool value);

  private:
    ui::Picture picture_;
    int borderStyle_ = 1;
    bool stretch_ = false;
};

}  // namespace ui
