/*
 * Runs the scan and then, on the same thread, prepares rows unless the scan was stopped meanwhile.
 */
#include "ui/folder_scan.h"

#include "fetch/update_engine.h"

ScanOutcome RunScan(const ScanRequest& request, const StepStop& stop) {
    ScanOutcome outcome{ScanLibrary(request, stop), std::nullopt};
    if (outcome.index && outcome.listed && !stop.StopAll())
        outcome.indexedRows = BookListModel::PrepareLandedRows(outcome.books);
    return outcome;
}
