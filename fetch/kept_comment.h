#pragma once

#include <optional>
#include <string>
#include <vector>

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

// Gives each of records that has no data yet (getted 0) and no comment the comment kept for its
// book, so that a book shown before its fetch shows the comment typed on it. Reads only the
// comments there are: one listing of the data folder finds them.
void TakeKeptComments(const std::vector<BookRecord*>& records);

// Writes the data file of a freshly fetched book: a record without a comment takes the kept
// one, and once the file holds it the kept file goes. False when the data file could not be
// written (the kept comment then stays).
bool WriteFetchedBookDataFile(BookRecord& record);

// Writes the data file of a book whose data the user set. Once the file holds the book's
// comment, a comment kept for the fetch goes: a later fetch would take it back over the file's.
// False when the data file could not be written.
bool WriteOwnBookDataFile(const BookRecord& record);
