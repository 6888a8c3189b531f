#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "fetch/kindle_catalogue.h"
#include "library/book_record.h"

// The reading app's catalogue as the list shows it: one note per book ID. Notes are shared by
// every record of a book and never change once made; a new reading makes new notes.
using CatalogueNotes = std::unordered_map<std::u16string, std::shared_ptr<const CatalogueNote>>;

// Separates the authors (and their readings) in a note's one author text.
inline constexpr char16_t kCatalogueAuthorSeparator[] = u"、";

// The notes of a catalogue's books, each with its cover file.
CatalogueNotes NotesOfCatalogue(const KindleCatalogue& catalogue);

// How the rows of a list change when its records take new notes.
struct NoteChanges {
    std::vector<BookRecord*> gainedRow;         // no row before, one now (list order)
    std::vector<const BookRecord*> changedRow;  // a row before and now, showing other texts
    bool lostRow = false;                       // a record had a row and has none now
};

// Gives every record of books the note of its ID (or none), and tells what that changes.
NoteChanges AttachCatalogueNotes(BookRecords& books, const CatalogueNotes& notes);
