#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "fetch/update_engine.h"

// Once the list is shown from the start-up index, every book is checked against its data file,
// off the window's thread; what differs lands as a step's outcomes do (StepLanding).

// The books whose shown data were read from a known version of their data file (the index's
// or this run's), in list order. Window's thread.
std::vector<StepBook> PlanDataFileCheck(const BookRecords& books);

// The books shown with a cover, to look for their cover files alone (their versions are left
// unknown, so no data file is looked at): a cover file removed while the program runs is
// downloaded again. Window's thread.
std::vector<StepBook> PlanCoverFileCheck(const BookRecords& books);

// Looks at each book's data file: one of another version is read, and a DataFileChecked
// outcome carries its fields and version when they differ from the record's. A file gone
// lands as an unknown version, which the index leaves out; a cover file gone, as
// CoverFileGone. A book planned without a known version is looked at for its cover alone.
// False when stopped before the end.
bool RunDataFileCheck(const std::vector<StepBook>& plan,
                      const std::function<void(StepEvent&&)>& emit, const StepStop& stop);

// Takes the data file's fields and version, as a check found them; true when the fields
// differ from those the record had.
bool TakeCheckedData(BookRecord& record, const BookRecord& checked);

// What a command does before it uses a book's fields while the check may not have reached
// the book yet: when the record was read from a version of its data file that is no longer
// the file's, the file is read now and its fields and version taken (a file gone leaves the
// fields and makes the version unknown). True when the fields changed. Reads one file.
bool FreshenFromDataFile(BookRecord& record);
