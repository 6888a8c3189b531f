#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "platform/timer_service.h"

// A manual clock for tests: timers fire only inside Advance, in the order of their due
// times (ties by id), each periodic until killed. A handler may kill or set timers while
// it runs; a timer set again starts a full interval from the moment it was set.
class ManualTimerService : public TimerService {
public:
    int SetTimer(int id, int intervalMs) override {
        Timer& timer = timers_[id];
        timer.interval = intervalMs < 1 ? 1 : intervalMs;  // 0 would fire forever
        timer.due = now_ + timer.interval;
        timer.armed = true;
        ++setCount_[id];
        return id;
    }

    void KillTimer(int id) override {
        auto it = timers_.find(id);
        if (it != timers_.end()) it->second.armed = false;
    }

    void SetHandler(std::function<void(int id)> handler) override { handler_ = std::move(handler); }

    int RemainingMs(int id) const override { return static_cast<int>(DueIn(id)); }

    // Moves the clock on by ms, firing every tick that falls due on the way.
    void Advance(std::int64_t ms) {
        const std::int64_t end = now_ + ms;
        for (;;) {
            int next = 0;
            std::int64_t nextDue = 0;
            bool found = false;
            for (const auto& [id, timer] : timers_) {
                if (timer.armed && timer.due <= end && (!found || timer.due < nextDue)) {
                    next = id;
                    nextDue = timer.due;
                    found = true;
                }
            }
            if (!found) break;
            now_ = nextDue;
            timers_[next].due = now_ + timers_[next].interval;
            if (handler_) handler_(next);
        }
        now_ = end;
    }

    bool IsArmed(int id) const {
        auto it = timers_.find(id);
        return it != timers_.end() && it->second.armed;
    }

    // Interval of timer id as last set (0 when never set).
    int IntervalOf(int id) const {
        auto it = timers_.find(id);
        return it == timers_.end() ? 0 : it->second.interval;
    }

    // Milliseconds until timer id fires next; -1 when it is not armed.
    std::int64_t DueIn(int id) const {
        auto it = timers_.find(id);
        return it == timers_.end() || !it->second.armed ? -1 : it->second.due - now_;
    }

    // How often SetTimer was called for id.
    int SetCount(int id) const {
        auto it = setCount_.find(id);
        return it == setCount_.end() ? 0 : it->second;
    }

    std::int64_t Now() const { return now_; }

private:
    struct Timer {
        int interval = 0;
        std::int64_t due = 0;
        bool armed = false;
    };
    std::map<int, Timer> timers_;
    std::map<int, int> setCount_;
    std::function<void(int)> handler_;
    std::int64_t now_ = 0;
};
