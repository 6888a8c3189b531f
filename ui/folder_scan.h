#pragma once

#include <optional>

#include "session/library_scan.h"
#include "ui/book_list_model.h"

// The scan as the window lands it: what the library found, and when the start-up index gave
// books their data, those books' rows (with the covers they were given), made off the window's
// thread as the first step would have landed them.
struct ScanOutcome : ScannedLibrary {
    std::optional<BookListModel::PreparedRows> indexedRows;
};

// Scans the library (see ScanLibrary) and makes the index's rows. Any thread.
ScanOutcome RunScan(const ScanRequest& request, const StepStop& stop);
