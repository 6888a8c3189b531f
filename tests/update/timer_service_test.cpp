/*
 * Checks the manual clock that the window tests rely on and the Qt timer service behind the same
 * kind of calls. The manual one moves only through Advance, so its ticks are compared to the
 * millisecond; the real one needs an application object and a running event loop, so its checks
 * leave wide margins.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <vector>

#include "platform/qt/qt_timer_service.h"
#include "tests/support/manual_timer_service.h"

namespace {

TEST(ManualTimerService, FiresDueTicksInTimeOrderAndRepeats) {
    ManualTimerService timers;
    std::vector<std::pair<std::int64_t, int>> ticks;
    timers.SetHandler([&](int id) { ticks.push_back({timers.Now(), id}); });
    EXPECT_EQ(timers.SetTimer(1, 100), 1);
    EXPECT_EQ(timers.SetTimer(2, 50), 2);

    timers.Advance(200);

    // Both timers are due at 100 and again at 200, where id 1 ticks before id 2.
    const std::vector<std::pair<std::int64_t, int>> expected = {{50, 2},  {100, 1}, {100, 2},
                                                                {150, 2}, {200, 1}, {200, 2}};
    EXPECT_EQ(ticks, expected);
    EXPECT_EQ(timers.Now(), 200);
}

TEST(ManualTimerService, HandlerMayKillOrRestartItsTimer) {
    ManualTimerService timers;
    int ticks = 0;
    timers.SetHandler([&](int id) {
        ++ticks;
        timers.KillTimer(id);
        if (ticks == 1) timers.SetTimer(id, 60000);  // re-armed with a longer interval
    });
    timers.SetTimer(1, 100);

    timers.Advance(100);
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(timers.IsArmed(1));
    EXPECT_EQ(timers.IntervalOf(1), 60000);
    EXPECT_EQ(timers.DueIn(1), 60000);

    // The restart counts from the tick at 100, so the timer is due at 60100 and this call stops at
    // 60099.
    timers.Advance(59999);
    EXPECT_EQ(ticks, 1);
    timers.Advance(1);
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(timers.IsArmed(1));
    timers.Advance(1000000);
    EXPECT_EQ(ticks, 2);
}

// The real service: ticks arrive with their id, KillTimer inside the handler stops them, and
// SetTimer on a running id restarts it with the new interval.
TEST(QtTimerService, TicksUntilKilledFromTheHandler) {
    // QCoreApplication keeps references to argc and argv, so they are declared before it and
    // outlive it.
    int argc = 1;
    char name[] = "timer_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    QtTimerService timers;
    std::vector<int> ticks;
    timers.SetHandler([&](int id) {
        ticks.push_back(id);
        if (ticks.size() == 3) timers.KillTimer(id);
    });
    EXPECT_EQ(timers.SetTimer(7, 5), 7);
    EXPECT_TRUE(timers.IsActive(7));

    // Three ticks need about 15 ms; pumping events for 300 ms gives a fourth one time to show if
    // KillTimer had no effect.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    EXPECT_EQ(ticks, (std::vector<int>{7, 7, 7}));
    EXPECT_FALSE(timers.IsActive(7));

    timers.SetTimer(7, 5);
    // Had the 5 ms timer survived this call, it would tick during the next 50 ms and the count
    // would pass 3.
    timers.SetTimer(7, 60000);
    EXPECT_EQ(timers.IntervalOf(7), 60000);
    clock.restart();
    while (clock.elapsed() < 50) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(ticks.size(), 3u);
}

TEST(QtTimerService, TellsTheTimeLeftUntilATimerFires) {
    int argc = 1;
    char name[] = "timer_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    QtTimerService timers;
    EXPECT_LT(timers.RemainingMs(1), 0);  // never set
    timers.SetTimer(1, 60000);
    const int left = timers.RemainingMs(1);
    EXPECT_GT(left, 0);
    // 60000 ms plus 5 % is 63000 ms.
    EXPECT_LE(left, 63000);  // a coarse timer may fire up to 5 % late
    timers.KillTimer(1);
    // A killed timer answers like one never set, with a negative value rather than 0.
    EXPECT_LT(timers.RemainingMs(1), 0);
}

}  // namespace
