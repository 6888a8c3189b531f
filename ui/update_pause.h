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

private:
    DialogState& state_;
    TimerService& timers_;
};
