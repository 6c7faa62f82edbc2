// The split panel: holds two controls side by side (or one above the other) with a bar
// between them, the Splitter, that the user drags to share the space differently.
//
// The share is kept as a fraction f of the panel's width (or height), not as a percent.
// Positions and SplitWidth are in twips, the panes' in the panel's own coordinates: the
// window places them in the panel; the panel only holds references to move and size them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "com/PropertyBag.h"
#include "ui/Control.h"
#include "ui/Event.h"

namespace ui {
class PictureBox;
}

namespace panel {

class SplitPanel : public ui::Control {
  public:
    // A bare panel, as loaded before its properties: no panes, bar width 0, f = 0.
    SplitPanel();
    std::string TypeName() const override { return "SplitPanel"; }
    bool CanFocus() const override { return false; }

    // True: Control1 above Control2 with a horizontal bar; false: Control1 left of it.
    bool HorizontalSplit() const { return horizontal_; }
    void HorizontalSplit(bool value);
    std::shared_ptr<ui::Control> Control1() const { return control1_; }
    void Control1(const std::shared_ptr<ui::Control>& value);
    std::shared_ptr<ui::Control> Control2() const { return control2_; }
    void Control2(const std::shared_ptr<ui::Control>& value);
    // The first pane's share in percent: f x 100 rounded (halves to even). Setting stores
    // value / 100; a byte, so 6 (overflow) outside 0 to 255, and no other range check.
    int SplitPercent() const;
    void SplitPercent(int value);
    // Thickness of the bar (a byte): at most the panel's width; an unchanged value lays
    // nothing out.
    int SplitWidth() const { return splitWidth_; }
    void SplitWidth(int value);
    // The fraction itself.
    float Split() const { return split_; }
    // 0 none, 1 fixed single; none once the container runs.
    int BorderStyle() const { return borderStyle_; }
    void BorderStyle(int value);
    ui::PictureBox& Splitter() const { return *splitter_; }

    // A new instance placed on a form: side by side, 50 %, 80 twips.
    void InitProperties();
    // Loading with the stored form: "HorizontalSplit" and "SplitPercent"; a property that
    // cannot be read is passed over.
    void ReadProperties(const com::PropertyBag& bag);
    void WriteProperties(com::PropertyBag& bag) const;

    // Told the name of a stored property whose value was set ("HorizontalSplit",
    // "Control1", "Control2", "SplitPercent"), so that a designer stores the form again.
    ui::Event<const std::string&> OnPropertyChanged;

    // Moves the panes and the bar to the present share; a move that cannot be done is
    // skipped.
    void Layout();

  protected:
    void SizeChanged() override;

  private:
    void BarDown();
    void BarMove(int button, float x, float y);
    void BarUp();

    bool horizontal_ = false;
    std::shared_ptr<ui::Control> control1_;
    std::shared_ptr<ui::Control> control2_;
    float split_ = 0;
    int splitWidth_ = 0;
    int borderStyle_ = 1;
    std::shared_ptr<ui::PictureBox> splitter_;
};

}  // namespace panel
