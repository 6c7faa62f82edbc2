// A timer: while enabled with an interval above 0 on a loaded form, it raises Timer
// every Interval milliseconds of the application's clock. Enabling it or setting the
// interval starts the countdown afresh.
#pragma once

#include <cstdint>
#include <string>

#include "ui/Control.h"

namespace ui {

class Timer : public Control {
  public:
    Timer();
    ~Timer() override;
    std::string TypeName() const override { return "Timer"; }
    bool CanFocus() const override { return false; }

    std::int32_t Interval() const { return interval_; }
    // 380 for a negative interval.
    void Interval(std::int32_t value);
    void Enabled(bool value) override;
    using Control::Enabled;

    // Counting down now: enabled, an interval above 0, on a loaded form.
    bool Running() const;

    Event<> OnTimer;

  private:
    std::int32_t interval_ = 0;
};

}  // namespace ui
