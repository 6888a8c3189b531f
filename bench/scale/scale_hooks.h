#pragma once

// The figures that depend on parts of the window still being built, each in one function, so
// that filling one in touches nothing else of the benchmark.

class CAnimeListCtrl1;
class CtomeshelDlg;

// One measured figure and its floor; a figure not measured has ms < 0.
struct Figure {
    double ms = -1;
    double floorMs = -1;
};

// Best of the runs, for figure and floor alike.
inline void KeepBest(Figure& best, const Figure& run) {
    if (run.ms >= 0 && (best.ms < 0 || run.ms < best.ms)) best.ms = run.ms;
    if (run.floorMs >= 0 && (best.floorMs < 0 || run.floorMs < best.floorMs))
        best.floorMs = run.floorMs;
}

// Paints the list's screen of rows, then what the list paints again until every cover on it is
// drawn: one paint may leave covers for the next.
void PaintWholeScreen(CAnimeListCtrl1& list);

// True while the update has work out of the window's thread that has not landed yet.
bool UpdateWorkInFlight(CtomeshelDlg& window);

// d: sorting by title and by volume, on the All tab and on a shelf holding every book.
void MeasureSorts(CtomeshelDlg& window, int runs, Figure& titleAll, Figure& volumeAll,
                  Figure& titleShelf, Figure& volumeShelf);
// f: moving 1,000 selected rows of the All tab to a shelf.
void MeasureMoveToShelf(CtomeshelDlg& window, int runs, Figure& move);
// g: one keystroke in the search field, the list filtered anew.
void MeasureSearchKeystroke(CtomeshelDlg& window, int runs, Figure& search);
// j: the series view switched on over the All tab (the books grouped and the rows made) and
// off again (the book rows shown as they were).
void MeasureSeriesView(CtomeshelDlg& window, int runs, Figure& on, Figure& off);
