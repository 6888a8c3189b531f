#pragma once

#include "bench/scale/library_maker.h"
#include "bench/scale/scale_hooks.h"

// k: the menu's restart, which throws every book's fetched data away and lists the content
// folder again, on a copy of the library's program folder (the library stays as made): the
// longest stall of the window's thread from the command until the scan it starts has landed
// with every book (their rows come as they are fetched again). Once, no floor; not measured
// when the restart did not empty the data folder or the books did not come back.
Figure MeasureRestartStall(const ScaleLibrary& library);
