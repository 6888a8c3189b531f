#pragma once

#include "ui/dialog_state.h"

class TimerService;

// Holds the background update still while a command works: kills timer 1 on entry and, on
// every way out, sets it again with the full minute when an update is running.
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
