#include "bench/scale/watch_figures.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "bench/scale/event_loop_wait.h"
#include "bench/scale/floors.h"
#include "bench/scale/stall_meter.h"
#include "tests/support/manual_timer_service.h"
#include "ui/dialog_state.h"
#include "ui/tomeshel_dlg.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Lets the watch's last notices of the previous change come in, then forgets them, so that
// the next change is timed from its own notice.
void Quiet(ManualTimerService& timers) {
    WaitUntil([] { return false; }, 200);
    timers.KillTimer(kRescanTimer);
}

// One change of the folder: made by change(), noticed by the watch (which arms the settle),
// the settle's end fired at once, then the listing waited for until the list has `expected`
// records. Milliseconds from the change; -1 when it did not land.
double TimeChange(CtomeshelDlg& window, ManualTimerService& timers, std::size_t expected,
                  const std::function<void()>& change, double& noticeMs) {
    const auto start = Clock::now();
    change();
    if (!WaitUntil([&] { return timers.IsArmed(kRescanTimer); }, 10000)) return -1;
    noticeMs = std::max(noticeMs, MsSince(start));
    window.OnTimer(kRescanTimer);
    if (!WaitUntil([&] { return window.State().BookList.size() == expected; }, 30000)) return -1;
    return MsSince(start);
}

}  // namespace

void MeasureWatch(CtomeshelDlg& window, ManualTimerService& timers, const fs::path& content,
                  int runs, WatchFigures& figures) {
    const std::size_t books = window.State().BookList.size();
    StallMeter meter;
    double worstAdded = 0, worstRemoved = 0;
    for (int run = 0; run < runs; ++run) {
        char name[32];
        std::snprintf(name, sizeof name, "B0WATCH%03d_EBOK", run);
        const fs::path folder = content / name;
        Quiet(timers);
        meter.Start();
        const double addedMs = TimeChange(
            window, timers, books + 1, [&] { fs::create_directory(folder); }, figures.noticeMs);
        meter.Stop();
        worstAdded = std::max(worstAdded, meter.LongestMs());
        if (addedMs < 0) {
            std::fprintf(stderr, "the new book folder %s did not land\n", name);
            fs::remove_all(folder);
            return;
        }
        KeepBest(figures.added, {addedMs, ListFolderFloorMs(content)});

        Quiet(timers);
        meter.Start();
        const double removedMs = TimeChange(
            window, timers, books, [&] { fs::remove_all(folder); }, figures.noticeMs);
        meter.Stop();
        worstRemoved = std::max(worstRemoved, meter.LongestMs());
        if (removedMs < 0) {
            std::fprintf(stderr, "the removed book folder %s stayed in the list\n", name);
            return;
        }
        KeepBest(figures.removed, {removedMs, ListFolderFloorMs(content)});
    }
    figures.stallAdded = {worstAdded, -1};
    figures.stallRemoved = {worstRemoved, -1};
}
