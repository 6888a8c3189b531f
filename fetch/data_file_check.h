#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "fetch/update_engine.h"

// Once the list is shown from the start-up index, every book is checked against its data file,
// off the window's thread; what differs lands as a step's outcomes do (StepLanding).

// A book to look at, as the list showed it when the check was planned: only what the check
// reads, since a plan names every book of the list.
struct CheckedBook {
    std::size_t position = 0;  // place in the All list
    std::u16string ID;
    ImageHandle cover = 0;    // 0: shown without a cover
    DataFileStamp datastamp;  // unknown: its cover file alone is looked for
};
using DataFileCheckPlan = std::vector<CheckedBook>;

// The books whose shown data were read from a known version of their data file (the index's
// or this run's), in list order. Window's thread.
DataFileCheckPlan PlanDataFileCheck(const BookRecords& books);

// The books shown with a cover, to look for their cover files alone (their versions are left
// unknown, so no data file is looked at): a cover file removed while the program runs is
// downloaded again. Window's thread.
DataFileCheckPlan PlanCoverFileCheck(const BookRecords& books);

// Looks at each book's data file: one of another version is read, and a DataFileChecked
// outcome carries its fields and version when they differ from the record's. A file gone
// lands as an unknown version, which the index leaves out; a cover file gone, as
// CoverFileGone. A book planned without a known version is looked at for its cover alone.
// False when stopped before the end.
bool RunDataFileCheck(const DataFileCheckPlan& plan,
                      const std::function<void(StepEvent&&)>& emit, const StepStop& stop);

// Takes the data file's fields and version, as a check found them (a file gone leaves the
// fields and makes the version unknown); true when the fields differ from those the record
// had.
bool TakeCheckedData(BookRecord& record, const BookRecord& checked);

// What a command does before it uses a book's fields while the check may not have reached
// the book yet: when the record was read from a version of its data file that is no longer
// the file's, the file is read now and its fields and version taken (a file gone leaves the
// fields and makes the version unknown). True when the fields changed. Reads one file.
bool FreshenFromDataFile(BookRecord& record);
