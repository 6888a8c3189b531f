#pragma once

#include <functional>

// Window timers with ids: SetTimer starts (or restarts) the periodic timer `id` and returns
// its id; KillTimer stops it. Ticks arrive through the handler given to the service.
// The window uses a QTimer-backed service; tests use a manual clock.
class TimerService {
public:
    virtual ~TimerService() = default;
    virtual int SetTimer(int id, int intervalMs) = 0;
    virtual void KillTimer(int id) = 0;
    virtual void SetHandler(std::function<void(int id)> handler) = 0;
    // Milliseconds until timer id fires next; below 0 when it is not running.
    virtual int RemainingMs(int id) const = 0;
};
