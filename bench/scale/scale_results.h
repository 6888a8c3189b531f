#pragma once

#include "bench/scale/action_stalls.h"
#include "bench/scale/scale_hooks.h"
#include "bench/scale/watch_figures.h"

// What the scale benchmark measured of one library size.

// The start-up of one library: warm and cold, each with its peak memory, and the longest stall
// of the window meanwhile.
struct StartupFigures {
    Figure warm, cold;
    double rssWarmMb = -1, rssColdMb = -1;
    Figure stall;         // floor: none
    Figure landingStall;  // the catalogue's landing, the worst of the warm runs; floor: none
};

struct SizeResults {
    int books = 0;
    StartupFigures start;           // the library alone
    StartupFigures startFetched;    // with the reading app's catalogue, every book fetched
    StartupFigures startUnfetched;  // with the catalogue, none fetched
    Figure stallFetch;              // floor: none
    Figure stallFirstStep;          // the first update step of the open window; floor: none
    Figure refill, paintFirst, paintAgain;
    Figure sortTitleAll, sortVolumeAll, sortTitleShelf, sortVolumeShelf;
    SortStalls sortStalls;
    Figure save, load;
    Figure closeStall;
    Figure move, moveStall;
    Figure search, searchStall;
    Figure seriesOn, seriesOff;
    Figure exportCsv;
    WatchFigures watch;
    Figure restartStall;
};
