#pragma once

#include <functional>
#include <string>
#include <vector>

#include "library/book_record.h"

// The cover a copy of a book gets on its new shelf (from the cover cache, no download).
using CoverLookup = std::function<ImageHandle(const std::u16string& id)>;

// Puts copies of the books of the given rows (their IDs, top row first) at the top of the
// target, in row order, ahead of the target's other books. The copy of an ID is the first
// record of source with that ID; rows whose ID source does not hold are skipped. An ID
// already on the target keeps only its new entry, so no ID stands there twice.
void PutBooksOnShelf(const BookRecords& source, const std::vector<std::u16string>& rowIds,
                     ShelfRecord& target, const CoverLookup& coverOf);

// Removes the entries with these IDs from a shelf's books.
void TakeBooksOffShelf(BookRecords& books, const std::vector<std::u16string>& ids);
