#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

// Measures how long the event loop goes without running: a timer asks to run every 2 ms and
// the longest gap between two of its runs (or between Start and the first) is the longest
// time the window could not have answered. Each run may also check whether a wait is over.
class StallMeter : public QObject {
public:
    StallMeter() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(2);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { Beat(); });
    }

    void Start() {
        longest_ = 0;
        last_ = Clock::now();
        timer_.start();
    }
    // The time since the last beat counts too: the loop may not have run at all.
    void Stop() {
        if (!timer_.isActive()) return;
        timer_.stop();
        const double gap =
            std::chrono::duration<double, std::milli>(Clock::now() - last_).count();
        if (gap > longest_) longest_ = gap;
    }
    double LongestMs() const { return longest_; }

    // Called on every beat, after the gap is counted.
    void OnBeat(std::function<void()> check) { check_ = std::move(check); }

private:
    using Clock = std::chrono::steady_clock;

    void Beat() {
        const auto now = Clock::now();
        const double gap = std::chrono::duration<double, std::milli>(now - last_).count();
        if (gap > longest_) longest_ = gap;
        last_ = now;
        if (check_) check_();
    }

    QTimer timer_;
    Clock::time_point last_;
    double longest_ = 0;
    std::function<void()> check_;
};
