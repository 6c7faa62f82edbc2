// The clock that drives the timers. Time only moves when Advance is called: the Qt
// binding advances it with the real time, tests advance it themselves.
#pragma once

#include <cstdint>
#include <vector>

namespace ui {

class Timer;

class Clock {
  public:
    // Milliseconds since the clock was made or reset.
    std::int64_t Now() const { return now_; }

    // Moves the time on by ms and raises every tick that falls due on the way, in time
    // order (timers due at the same moment in the order they were made). A timer whose
    // handler is still running does not tick again until it returns.
    void Advance(std::int64_t ms);

    // Used by Timer.
    void Add(Timer* timer);
    void Remove(Timer* timer);
    // (Re)starts the countdown of a timer from now.
    void Arm(Timer* timer);

    void Reset();

  private:
    struct Entry {
        Timer* timer;
        std::int64_t due;
        bool armed;
        bool running;
    };
    Entry* Find(Timer* timer);

    std::int64_t now_ = 0;
    std::vector<Entry> entries_;
};

}  // namespace ui
