/*
 * Brackets a command: constructor and destructor share the state's timer id.
 */
#include "ui/update_pause.h"

#include "platform/timer_service.h"

UpdatePause::UpdatePause(DialogState& state, TimerService& timers)
    : state_(state), timers_(timers) {
    // The killed id stays in the state, telling the destructor that a timer was running.
    if (state_.UpdateTimerId != 0) timers_.KillTimer(state_.UpdateTimerId);
    if (state_.UpdateWork) state_.UpdateWork->Hold();
}

UpdatePause::~UpdatePause() {
    if (!handedOver_ && state_.UpdateTimerId != 0)
        state_.UpdateTimerId = timers_.SetTimer(kUpdateTimer, kUpdateIntervalMs);
    if (state_.UpdateWork) state_.UpdateWork->Release();
}
