#include "fetch/data_file_check.h"

#include "fetch/book_data_file.h"
#include "fetch/cover_cache.h"

namespace {

// Gives record the fields that a data file holds.
void CopyFileFields(BookRecord& record, const BookRecord& file) {
    record.headline = file.headline;
    record.title = file.title;
    record.number = file.number;
    record.author = file.author;
    record.thumburl = file.thumburl;
    record.comment = file.comment;
}

// shown with the fields and version of its data file as it is now: what the file does not
// name takes its initial value; a file gone leaves the fields and makes the version unknown.
BookRecord AsTheFileHoldsIt(const BookRecord& shown) {
    BookRecord now = shown;
    const std::optional<DataFileBytes> file = ReadBookDataBytes(shown.ID);
    if (file) {
        BookRecord read;
        AssignBookDataBytes(read, file->bytes);
        CopyFileFields(now, read);
    }
    now.datastamp = file ? file->stamp : DataFileStamp();
    return now;
}

}  // namespace

std::vector<StepBook> PlanDataFileCheck(const BookRecords& books) {
    std::vector<StepBook> plan;
    plan.reserve(books.size());
    std::size_t position = 0;
    for (const BookRecord& record : books) {
        if (record.getted == 1 && record.datastamp.Known()) {
            StepBook& book = plan.emplace_back();
            book.position = position;
            book.record = record;
        }
        ++position;
    }
    return plan;
}

std::vector<StepBook> PlanCoverFileCheck(const BookRecords& books) {
    std::vector<StepBook> plan;
    std::size_t position = 0;
    for (const BookRecord& record : books) {
        // A cover already due is on its way; one without a handle was never read from a file.
        if (record.getted == 1 && record.cover != 0 && record.coverdue != 1) {
            StepBook& book = plan.emplace_back();
            book.position = position;
            book.record.ID = record.ID;
            book.record.getted = 1;
            book.record.cover = record.cover;
        }
        ++position;
    }
    return plan;
}

bool RunDataFileCheck(const std::vector<StepBook>& plan,
                      const std::function<void(StepEvent&&)>& emit, const StepStop& stop) {
    for (const StepBook& book : plan) {
        if (stop.StopAll()) return false;
        const BookRecord& shown = book.record;
        // A cover known only by the size the index gave was not looked for at the start.
        if (shown.cover != 0 && !CoverFileExists(shown.ID)) {
            StepEvent gone;
            gone.kind = StepEvent::Kind::CoverFileGone;
            gone.position = book.position;
            gone.record.ID = shown.ID;
            emit(std::move(gone));
        }
        if (!shown.datastamp.Known()) continue;  // planned for its cover alone
        // The same version: the file holds what was read from it. Only a changed one is read.
        if (BookDataFileStamp(shown.ID) == shown.datastamp) continue;
        StepEvent event;
        event.kind = StepEvent::Kind::DataFileChecked;
        event.position = book.position;
        event.checkedAgainst = shown.datastamp;
        event.record = AsTheFileHoldsIt(shown);
        emit(std::move(event));
    }
    return true;
}

bool TakeCheckedData(BookRecord& record, const BookRecord& checked) {
    const bool changed = record.headline != checked.headline || record.title != checked.title ||
                         record.number != checked.number || record.author != checked.author ||
                         record.thumburl != checked.thumburl || record.comment != checked.comment;
    CopyFileFields(record, checked);
    record.datastamp = checked.datastamp;
    return changed;
}

bool FreshenFromDataFile(BookRecord& record) {
    if (record.getted != 1 || !record.datastamp.Known()) return false;
    if (BookDataFileStamp(record.ID) == record.datastamp) return false;
    return TakeCheckedData(record, AsTheFileHoldsIt(record));
}
