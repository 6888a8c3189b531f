#pragma once

#include "bench/scale/scale_hooks.h"

class CtomeshelDlg;

// The longest stall of the window's thread in the actions the open window's figures time,
// each action started from the event loop as the user's click or key starts it and followed
// until what it left to the loop has run (see StallOf). Each figure is the worst of the runs,
// with no floor; the actions are set up as for their timed figures and undone after them.

// d: both clicks on a heading (ascending, then descending), by title and by volume, on the All
// tab and on a shelf holding every book (where each sort also saves the shelves).
struct SortStalls {
    Figure titleAll, volumeAll, titleShelf, volumeShelf;
};
void MeasureSortStalls(CtomeshelDlg& window, int runs, SortStalls& stalls);

// f: 1,000 rows spread over the All tab put on the first shelf, which is saved.
void MeasureMoveToShelfStall(CtomeshelDlg& window, int runs, Figure& stall);

// g: the keystrokes of the search figure: two letters typed, then the field emptied.
void MeasureSearchStall(CtomeshelDlg& window, int runs, Figure& stall);

// e: the window closed as its close button does, which saves the settings, the shelf file and
// the start-up index before it returns. The window stays closed.
void MeasureCloseStall(CtomeshelDlg& window, Figure& stall);
