/*
 * Divides a panel between two controls, with a bar between them that the user can drag. The shared
 * state is split_, the first control's share of the space beside the bar: the percent property,
 * the stored properties and dragging set it, and Layout turns it into positions. During a drag
 * only the bar moves and split_ follows; the two controls are placed again when the mouse button
 * is released.
 */
#include "panel/SplitPanel.h"

#include <cmath>
#include <functional>

#include "PassOver.h"
#include "com/ComError.h"
#include "ui/Constants.h"
#include "ui/Form.h"
#include "ui/PictureBox.h"

namespace panel {

namespace {

constexpr const char* kHorizontalSplit = "HorizontalSplit";
constexpr const char* kSplitPercent = "SplitPercent";

// A byte property takes 0 to 255; anything else overflows.
int ToByte(int value) {
    // Runtime error 6 is the overflow error: 255 passes, 256 and -1 throw. Callers convert before
    // they assign, so a refused value leaves the property as it was.
    if (value < 0 || value > 255)
        throw com::ComError::Runtime(6);
    return value;
}

}  // namespace

SplitPanel::SplitPanel() {
    splitter_ = Add<ui::PictureBox>("Splitter");
    splitter_->BorderStyle(0);
    splitter_->BackColor(ui::SystemColor::ButtonFace);
    splitter_->OnMouseDown.Connect([this](int, int, float, float) { BarDown(); });
    splitter_->OnMouseMove.Connect(
        [this](int button, int, float x, float y) { BarMove(button, x, y); });
    splitter_->OnMouseUp.Connect([this](int, int, float, float) { BarUp(); });
}

void SplitPanel::HorizontalSplit(bool value) {
    // With a horizontal split the bar lies across the panel and the controls sit above and below
    // it, hence the north-south pointer.
    horizontal_ = value;
    splitter_->MousePointer(value ? ui::MousePointer::SizeNS : ui::MousePointer::SizeWE);
    OnPropertyChanged.Raise(kHorizontalSplit);
    Layout();
}

void SplitPanel::Control1(const std::shared_ptr<ui::Control>& value) {
    // An empty pointer is accepted: Layout then skips that side, but its space stays reserved.
    control1_ = value;
    OnPropertyChanged.Raise("Control1");
    Layout();
}

void SplitPanel::Control2(const std::shared_ptr<ui::Control>& value) {
    control2_ = value;
    OnPropertyChanged.Raise("Control2");
    Layout();
}

int SplitPanel::SplitPercent() const {
    // Dragging leaves shares between whole percents, so the value is rounded before the cast,
    // which alone would cut it: 0.378 reads as 38, not 37.
    return static_cast<int>(std::nearbyint(split_ * 100.0f));
}

void SplitPanel::SplitPercent(int value) {
    split_ = static_cast<float>(ToByte(value)) / 100.0f;
    OnPropertyChanged.Raise(kSplitPercent);
    Layout();
}

void SplitPanel::SplitWidth(int value) {
    int width = ToByte(value);
    // The range check comes first and the cap second: on a panel 150 wide, 200 becomes 150, while
    // 300 throws.
    if (static_cast<float>(width) > Width()) {
        width = static_cast<int>(std::nearbyint(Width()));
    }
    if (width == splitWidth_)
        return;
    splitWidth_ = width;
    Layout();
}

void SplitPanel::BorderStyle(int value) {
    if (value == borderStyle_)
        return;
    borderStyle_ = value;
    Touch();
}

void SplitPanel::InitProperties() {
    HorizontalSplit(false);
    SplitPercent(50);
    SplitWidth(80);
}

void SplitPanel::ReadProperties(const com::PropertyBag& bag) {
    // Each property has its own try, so a flag that cannot be read does not keep the share from
    // being restored.
    try {
        HorizontalSplit(bag.ReadProperty(kHorizontalSplit, com::Variant(false)).ToBool());
    } catch (const com::ComError&) {
        // A stored value that does not read as a flag: the property keeps its value.
    }
    try {
        SplitPercent(bag.ReadProperty(kSplitPercent, com::Variant(std::int16_t{50})).ToInt32());
    } catch (const com::ComError&) {
        // Likewise for a share that does not read as a byte.
    }
}

void SplitPanel::WriteProperties(com::PropertyBag& bag) const {
    // The defaults given here match those in ReadProperties and the values InitProperties sets;
    // change them together.
    bag.WriteProperty(kHorizontalSplit, com::Variant(horizontal_), com::Variant(false));
    bag.WriteProperty(kSplitPercent, com::Variant(static_cast<std::int16_t>(SplitPercent())),
                      com::Variant(std::int16_t{50}));
}

void SplitPanel::SizeChanged() {
    ui::Control::SizeChanged();
    Layout();
}

void SplitPanel::Layout() {
    const ui::Form* form = ParentForm();
    if (form && form->UserMode())
        BorderStyle(0);
    const float w = Width(), h = Height();
    const auto s = static_cast<float>(splitWidth_);
    const float f = split_;
    if (!horizontal_) {
        // The bar's width comes off before the rest is shared out. With w 4080, s 80 and f 0.5, a
        // and b are both 2000: the bar sits at 2000 and the second control starts at 2080.
        const float a = (w - s) * f, b = (w - s) * (1 - f);
        if (control1_)
            PassOver([&] { control1_->Move(0, 0, a, h); });
        if (control2_)
            PassOver([&] { control2_->Move(a + s, 0, b, h); });
        PassOver([&] { splitter_->Move(a, 0, s, h); });
    } else {
        const float a = (h - s) * f, b = (h - s) * (1 - f);
        if (control1_)
            PassOver([&] { control1_->Move(0, 0, w, a); });
        if (control2_)
            PassOver([&] { control2_->Move(0, a + s, w, b); });
        PassOver([&] { splitter_->Move(0, a, w, s); });
    }
}

void SplitPanel::BarDown() {
    splitter_->BackColor(ui::SystemColor::WindowText);
    // In front of both controls, the bar stays visible while it is dragged over them.
    splitter_->ZOrder(0);
}

void SplitPanel::BarMove(int button, float x, float y) {
    if (button != ui::MouseButton::Left)
        return;
    const auto s = static_cast<float>(splitWidth_);
    // A panel with no extent has no share to measure.
    if (!horizontal_) {
        if (Width() == 0)
            return;
        // x counts from the bar's own edge, so the bar's position is added to get a place in the
        // panel.
        const float left = splitter_->Left() + x - s;
        split_ = left / Width();
        splitter_->Left(left);
    } else {
        if (Height() == 0)
            return;
        const float top = splitter_->Top() + y - s;
        split_ = top / Height();
        splitter_->Top(top);
    }
    // Neither side can be dragged below a tenth of the panel. Only the share is limited here; the
    // bar may already stand further out, and the Layout in BarUp brings it back.
    if (split_ < 0.1f)
        split_ = 0.1f;
    if (split_ > 0.9f)
        split_ = 0.9f;
}

void SplitPanel::BarUp() {
    splitter_->BackColor(ui::SystemColor::ButtonFace);
    Layout();
}

}  // namespace panel
