/*
 * Runs timers on a simulated time that moves only in Advance, which fires the due timers one by
 * one in order of due time. A timer must be added before Arm has any effect, and removed before it
 * is destroyed, since the entries hold plain pointers.
 */
#include "ui/Clock.h"

#include <algorithm>
#include <memory>

#include "ui/Timer.h"

namespace ui {

Clock::Entry* Clock::Find(Timer* timer) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [timer](const Entry& e) { return e.timer == timer; });
    return it == entries_.end() ? nullptr : &*it;
}

void Clock::Add(Timer* timer) {
    if (!Find(timer))
        entries_.push_back({timer, 0, false, false});
}

void Clock::Remove(Timer* timer) {
    std::erase_if(entries_, [timer](const Entry& e) { return e.timer == timer; });
}

void Clock::Arm(Timer* timer) {
    if (Entry* e = Find(timer)) {
        // An interval of zero disarms the timer.
        e->armed = timer->Interval() > 0;
        e->due = now_ + timer->Interval();
    }
}

void Clock::Advance(std::int64_t ms) {
    const std::int64_t target = now_ + std::max<std::int64_t>(ms, 0);
    for (;;) {
        Entry* next = nullptr;
        for (Entry& e : entries_) {
            // A timer whose handler is still running is passed over, so a handler that calls
            // Advance cannot re-enter itself.
            if (!e.armed || e.running || e.due > target || !e.timer->Running())
                continue;
            // On equal due times the timer added first wins.
            if (!next || e.due < next->due)
                next = &e;
        }
        if (!next)
            break;
        now_ = std::max(now_, next->due);
        Timer* timer = next->timer;
        // Set before the handler runs, so a handler that arms the timer again has the last word.
        // With an interval of 100 armed at 0, Advance(250) fires at 100 and 200 and ends at 250.
        next->due = now_ + timer->Interval();
        next->running = true;
        // The handler may unload the timer's form: keep the timer alive until it returns.
        auto keep = std::static_pointer_cast<Timer>(timer->shared_from_this());
        // The handler may add or remove timers and so move the entries; the entry is therefore
        // looked up again, also when the handler throws.
        struct Done {
            Clock* clock;
            Timer* timer;
            ~Done() {
                if (Entry* e = clock->Find(timer))
                    e->running = false;
            }
        } done{this, timer};
        timer->OnTimer.Raise();
    }
    now_ = std::max(now_, target);
}

void Clock::Reset() {
    now_ = 0;
    // Timers stay registered and armed, with their due times counted from zero again.
    for (Entry& e : entries_) {
        e.due = e.timer->Interval();
        e.running = false;
    }
}

}  // namespace ui
