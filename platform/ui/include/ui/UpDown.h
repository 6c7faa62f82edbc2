// An up-down control: two arrows that step Value between Min and Max, optionally
// writing it into a buddy control's text.
#pragma once

#include <memory>
#include <string>

#include "ui/Control.h"

namespace ui {

class UpDown : public Control {
  public:
    std::string TypeName() const override { return "UpDown"; }

    int Value() const { return value_; }
    // 380 outside Min to Max. A change writes the buddy and raises Change.
    void Value(int value);
    int Min() const { return min_; }
    void Min(int value);
    int Max() const { return max_; }
    void Max(int value);
    int Increment() const { return increment_; }
    void Increment(int value) { increment_ = value; }
    bool Wrap() const { return wrap_; }
    void Wrap(bool value) { wrap_ = value; }
    // The buddy's text follows Value when SyncBuddy is true; a step starts from the
    // buddy's number when it holds one.
    std::shared_ptr<Control> BuddyControl() const { return buddy_.lock(); }
    void BuddyControl(const std::shared_ptr<Control>& value) { buddy_ = value; }
    bool SyncBuddy() const { return syncBuddy_; }
    void SyncBuddy(bool value) { syncBuddy_ = value; }

    // One step up or down, as a click on an arrow.
    void Step(bool up);

    Event<> OnChange;
    Event<> OnUpClick;
    Event<> OnDownClick;

  private:
    void WriteBuddy();

    int value_ = 0;
    int min_ = 0;
    int max_ = 10;
    int increment_ = 1;
    bool wrap_ = false;
    std::weak_ptr<Control> buddy_;
    bool syncBuddy_ = true;
};

}  // namespace ui
