#include "platform/qt/qt_timer_service.h"

#include <utility>

QtTimerService::~QtTimerService() {
    for (auto& [id, timer] : timers_) timer->stop();
}

int QtTimerService::SetTimer(int id, int intervalMs) {
    auto& timer = timers_[id];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        timer->setTimerType(Qt::CoarseTimer);
        QObject::connect(timer.get(), &QTimer::timeout, [this, id] {
            // Copied so that a handler replacing the service's handler stays safe.
            auto handler = handler_;
            if (handler) handler(id);
        });
    }
    // Restarting with start() gives the full interval again, as a re-set window timer does.
    timer->start(intervalMs < 0 ? 0 : intervalMs);
    return id;
}

void QtTimerService::KillTimer(int id) {
    auto it = timers_.find(id);
    if (it != timers_.end()) it->second->stop();
}

void QtTimerService::SetHandler(std::function<void(int id)> handler) {
    handler_ = std::move(handler);
}

int QtTimerService::RemainingMs(int id) const {
    auto it = timers_.find(id);
    return it == timers_.end() ? -1 : it->second->remainingTime();
}

bool QtTimerService::IsActive(int id) const {
    auto it = timers_.find(id);
    return it != timers_.end() && it->second->isActive();
}

int QtTimerService::IntervalOf(int id) const {
    auto it = timers_.find(id);
    return it == timers_.end() ? 0 : it->second->interval();
}
