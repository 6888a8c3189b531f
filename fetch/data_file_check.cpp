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

// The fields and version of the book's data file as it is now: what the file does not name
// takes its initial value; a file gone gives an unknown version (and no fields).
BookRecord AsTheFileHoldsIt(const std::u16string& id) {
    BookRecord now;
    now.ID = id;
    const std::optional<DataFileBytes> file = ReadBookDataBytes(id);
    if (!file) return now;
    BookRecord read;
    AssignBookDataBytes(read, file->bytes);
    CopyFileFields(now, read);
    now.datastamp = file->stamp;
    return now;
}

}  // namespace

DataFileCheckPlan PlanDataFileCheck(const BookRecords& books) {
    DataFileCheckPlan plan;
    plan.reserve(books.size());
    std::size_t position = 0;
    for (const BookRecord& record : books) {
        if (record.getted == 1 && record.datastamp.Known())
            plan.push_back({position, record.ID, record.cover, record.datastamp});
        ++position;
    }
    return plan;
}

DataFileCheckPlan PlanCoverFileCheck(const BookRecords& books) {
    DataFileCheckPlan plan;
    std::size_t position = 0;
    for (const BookRecord& record : books) {
        // A cover already due is on its way; one without a handle was never read from a file.
        if (record.getted == 1 && record.cover != 0 && record.coverdue != 1)
            plan.push_back({position, record.ID, record.cover, DataFileStamp()});
        ++position;
    }
    return plan;
}

bool RunDataFileCheck(const DataFileCheckPlan& plan, const std::function<void(StepEvent&&)>& emit,
                      const StepStop& stop) {
    for (const CheckedBook& book : plan) {
        if (stop.StopAll()) return false;
        // A cover known only by the size the index gave was not looked for at the start.
        if (book.cover != 0 && !CoverFileExists(book.ID)) {
            StepEvent gone;
            gone.kind = StepEvent::Kind::CoverFileGone;
            gone.position = book.position;
            gone.record.ID = book.ID;
            emit(std::move(gone));
        }
        if (!book.datastamp.Known()) continue;  // planned for its cover alone
        // The same version: the file holds what was read from it. Only a changed one is read.
        if (BookDataFileStamp(book.ID) == book.datastamp) continue;
        StepEvent event;
        event.kind = StepEvent::Kind::DataFileChecked;
        event.position = book.position;
        event.checkedAgainst = book.datastamp;
        event.record = AsTheFileHoldsIt(book.ID);
        emit(std::move(event));
    }
    return true;
}

bool TakeCheckedData(BookRecord& record, const BookRecord& checked) {
    if (!checked.datastamp.Known()) {  // the file is gone: what is shown stays
        record.datastamp = DataFileStamp();
        return false;
    }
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
    return TakeCheckedData(record, AsTheFileHoldsIt(record.ID));
}
