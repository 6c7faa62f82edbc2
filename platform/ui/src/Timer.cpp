/*
 * Connects a timer control to the application's clock, rearming it when the interval is set or the
 * timer turns enabled.
 */
#include "ui/Timer.h"

#include "ui/Application.h"
#include "ui/Errors.h"
#include "ui/Form.h"

namespace ui {

Timer::Timer() {
    Visible(false);
    App().Clock().Add(this);
    App().Clock().Arm(this);
}

Timer::~Timer() {
    // The clock was given this raw pointer, so it must drop it before the timer is gone.
    App().Clock().Remove(this);
}

void Timer::Interval(std::int32_t value) {
    if (value < 0)
        throw Error(ErrorNumber::InvalidValue, TypeName());
    interval_ = value;
    App().Clock().Arm(this);
    Touch();
}

void Timer::Enabled(bool value) {
    const bool was = Enabled();
    Control::Enabled(value);
    if (value && !was)
        App().Clock().Arm(this);
}

// An interval of 0 stops the timer even while it is enabled.
bool Timer::Running() const {
    const Form* form = ParentForm();
    return Enabled() && interval_ > 0 && form && form->IsLoaded();
}

}  // namespace ui
