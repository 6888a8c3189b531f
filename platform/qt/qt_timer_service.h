#pragma once

#include <QTimer>
#include <functional>
#include <map>
#include <memory>

#include "platform/timer_service.h"

// Window timers over QTimer: one periodic QTimer per id, kept for the service's lifetime so
// that a handler may kill or restart its own timer while it runs.
class QtTimerService : public TimerService {
public:
    QtTimerService() = default;
    ~QtTimerService() override;
    QtTimerService(const QtTimerService&) = delete;
    QtTimerService& operator=(const QtTimerService&) = delete;

    int SetTimer(int id, int intervalMs) override;
    void KillTimer(int id) override;
    void SetHandler(std::function<void(int id)> handler) override;
    int RemainingMs(int id) const override;

    // For the window's tests: whether timer id is running, and its interval.
    bool IsActive(int id) const;
    int IntervalOf(int id) const;

private:
    std::map<int, std::unique_ptr<QTimer>> timers_;
    std::function<void(int)> handler_;
};
