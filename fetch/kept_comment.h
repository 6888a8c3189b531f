#pragma once

#include <optional>
#include <string>

#include "fetch/book_id.h"
#include "library/book_record.h"

// A comment typed by hand must outlive the restart that deletes the book's data file. The
// restart keeps it in a file of its own beside the book folders (DataFolder() + ID +
// ".comment", the comment as UTF-8), and the next data file written for a fetch of the book
// takes it over. The restart leaves plain files in the data folder alone, so a kept comment
// also survives closing the program before the book is fetched again.

// Keeps comment for the book; an empty comment removes what was kept. False when the file
// could not be written.
bool KeepComment(const BookId& id, const std::u16string& comment);

// The comment kept for the book, if any.
std::optional<std::u16string> KeptComment(const BookId& id);

// Writes the data file of a freshly fetched book: a record without a comment takes the kept
// one, and once the file holds it the kept file goes. False when the data file could not be
// written (the kept comment then stays).
bool WriteFetchedBookDataFile(BookRecord& record);
