#pragma once

#include <filesystem>

#include "bench/scale/scale_hooks.h"

class CtomeshelDlg;
class ManualTimerService;

// What the content folder's watch costs the open window: a book folder made, and removed
// again, until the list holds (or no longer holds) its record, each beside a plain listing of
// the folder; and the longest stall of the window's thread meanwhile.
struct WatchFigures {
    Figure added;                     // from making the folder to its record in the list
    Figure removed;                   // from removing it to its record gone
    Figure stallAdded, stallRemoved;  // the longest of every run, no floor
    double noticeMs = -1;             // the slowest change notice, part of added and removed
};

// The window runs on timers, so the settle after a change (fixed, 1.5 s) is skipped: the figure
// is the notice, the listing off the window's thread and the landing.
void MeasureWatch(CtomeshelDlg& window, ManualTimerService& timers,
                  const std::filesystem::path& content, int runs, WatchFigures& figures);
