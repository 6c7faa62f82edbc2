// A list box: a list of entries, one of which may be selected.
#pragma once

#include <string>

#include "ui/ListControl.h"

namespace ui {

class ListBox : public ListControl {
  public:
    std::string TypeName() const override { return "ListBox"; }

    // The selected entry's text, "" with none.
    std::string Text() const;
    // Selects the first entry of that text (without regard to case), none when absent.
    void Text(const std::string& value);
};

}  // namespace ui
