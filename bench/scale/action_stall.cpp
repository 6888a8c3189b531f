#include "bench/scale/action_stall.h"

#include <QTimer>

#include "bench/scale/event_loop_wait.h"
#include "bench/scale/stall_meter.h"

double StallOf(const std::function<void()>& action, const std::function<bool()>& done, int settleMs,
               int timeoutMs) {
    StallMeter meter;
    bool acted = false;
    meter.Start();
    // Tied to the meter: an action that has not run when the wait gives up never runs.
    QTimer::singleShot(0, &meter, [&] {
        action();
        acted = true;
    });
    const bool finished = WaitUntil([&] { return acted && (!done || done()); }, timeoutMs);
    if (finished) RunEventsFor(settleMs);
    meter.Stop();
    return finished ? meter.LongestMs() : -1;
}
