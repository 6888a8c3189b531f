/*
 * Turns a catalogue into one shared note per book ID, then hands those notes to the list's
 * records. While it swaps a record's note it compares the row before and after, so that the caller
 * learns which rows to add or repaint and whether one went. A record whose ID has no note ends
 * with none.
 */
#include "fetch/catalogue_notes.h"

#include <utility>


namespace {

std::u16string Joined(const std::vector<std::u16string>& parts) {
    std::u16string joined;
    for (const std::u16string& part : parts) {
        // Skipped parts leave no separator behind: "A", "" and "B" give "A、B".
        if (part.empty()) continue;
        if (!joined.empty()) joined += kCatalogueAuthorSeparator;
        joined += part;
    }
    return joined;
}

// What a row shows of a record: a change here repaints the row.
bool ShowsTheSame(const BookRecord& record, const CatalogueNote* before) {
    const CatalogueNote* now = record.catalogue.get();
    // Also covers two absent notes. Different objects can still hold equal texts, since each
    // reading makes new ones.
    if (now == before) return true;
    if (now == nullptr || before == nullptr) return false;
    return *now == *before;
}

}  // namespace

CatalogueNotes NotesOfCatalogue(const KindleCatalogue& catalogue) {
    CatalogueNotes notes;
    notes.reserve(catalogue.books.size());
    for (const CatalogueBook& book : catalogue.books) {
        auto note = std::make_shared<CatalogueNote>();
        note->title = book.title;
        note->titleReading = book.titleReading;
        note->author = Joined(book.authors);
        note->authorReading = Joined(book.authorReadings);
        if (!book.coverFile.empty()) note->coverFile = book.coverFile;
        // When two books share an ID, the later one's note stays.
        notes.insert_or_assign(book.ID.Text(), std::move(note));
    }
    return notes;
}

NoteChanges AttachCatalogueNotes(BookRecords& books, const CatalogueNotes& notes) {
    NoteChanges changes;
    for (BookRecord& record : books) {
        const auto found = notes.find(record.ID);
        std::shared_ptr<const CatalogueNote> note = found == notes.end() ? nullptr : found->second;
        if (note == record.catalogue) continue;
        const bool hadRow = HasRow(record);
        // Keeps the old note alive past the swap, since ShowsTheSame still reads it below.
        const std::shared_ptr<const CatalogueNote> before = std::move(record.catalogue);
        record.catalogue = std::move(note);
        const bool hasRow = HasRow(record);
        if (hadRow && !hasRow) {
            changes.lostRow = true;
        } else if (!hadRow && hasRow) {
            // The pointer leads into books, so it holds only while the records stay in place.
            changes.gainedRow.push_back(&record);
        } else if (hasRow && !ShowsTheSame(record, before.get())) {
            changes.changedRow.push_back(&record);
        }
    }
    return changes;
}
