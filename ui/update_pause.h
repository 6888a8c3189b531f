#pragma once

#include "ui/dialog_state.h"

class TimerService;

// Holds the background update still while a command works: kills timer 1 and holds the
// update's work in flight on entry (no download, nothing lands) and, on every way out, sets
// timer 1 again with the full minute when an update is running, then lets the work land.
class UpdatePause {
public:
    UpdatePause(DialogState& state, TimerService& timers);
    ~UpdatePause();
    UpdatePause(const UpdatePause&) = delete;
    UpdatePause& operator=(const UpdatePause&) = delete;

    // The command hands timer 1 on to the restart, which sets it again itself: nothing is
    // re-armed on the way out.
    void HandOver() { handedOver_ = true; }

private:
    DialogState& state_;
    TimerService& timers_;
    bool handedOver_ = false;
};
