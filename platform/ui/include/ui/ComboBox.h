// A combo box: an edit field with a list (Style 0 drop-down combo, 1 simple combo) or a
// drop-down list that only offers its entries (Style 2).
//
// Choosing an entry, in code or by the user, sets the text to it and raises Click.
// Setting Text on a combo selects the entry of that text (without regard to case) when
// there is one and raises Change; typing raises Change and leaves no entry selected. On a
// drop-down list Text selects the matching entry and raises 383 when there is none.
#pragma once

#include <string>

#include "ui/ListControl.h"

namespace ui {

class ComboBox : public ListControl {
  public:
    std::string TypeName() const override { return "ComboBox"; }

    int Style() const { return style_; }
    void Style(int value);
    const std::string& Text() const { return text_; }
    void Text(const std::string& value);
    // What typing does: the text changes and no entry is selected.
    void TypeText(const std::string& value);

    Event<> OnChange;
    Event<> OnDropDown;

  protected:
    void SelectionChanged() override;
    void Cleared() override { text_.clear(); }

  private:
    int style_ = 0;
    std::string text_;
};

}  // namespace ui
