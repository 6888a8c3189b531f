#include "bench/scale/scale_hooks.h"

#include "ui/tomeshel_dlg.h"

bool UpdateWorkInFlight(CtomeshelDlg& window) { return window.UpdateWorkInFlight(); }

// Column sorting is not in the window yet.
void MeasureSorts(CtomeshelDlg&, int, Figure&, Figure&, Figure&, Figure&) {}

// Moving books to a shelf is not in the window yet.
void MeasureMoveToShelf(CtomeshelDlg&, int, Figure&) {}

// The search field is not in the window yet.
void MeasureSearchKeystroke(CtomeshelDlg&, int, Figure&) {}
