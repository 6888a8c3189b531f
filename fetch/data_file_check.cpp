#include "fetch/data_file_check.h"

#include "fetch/book_data_file.h"
#include "fetch/cover_cache.h"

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
        // The same version: the file holds what was read from it. Only a changed one is read.
        if (BookDataFileStamp(shown.ID) == shown.datastamp) continue;
        StepEvent event;
        event.kind = StepEvent::Kind::DataFileChecked;
        event.position = book.position;
        event.checkedAgainst = shown.datastamp;
        event.record = shown;
        const std::optional<DataFileBytes> file = ReadBookDataBytes(shown.ID);
        if (file) {
            // The fields of the file alone: what it does not name keeps its initial value.
            BookRecord read;
            AssignBookDataBytes(read, file->bytes);
            event.record.headline = read.headline;
            event.record.title = read.title;
            event.record.number = read.number;
            event.record.author = read.author;
            event.record.thumburl = read.thumburl;
            event.record.comment = read.comment;
        }
        event.record.datastamp = file ? file->stamp : DataFileStamp();
        emit(std::move(event));
    }
    return true;
}
