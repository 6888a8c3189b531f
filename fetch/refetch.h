#pragma once

#include <optional>
#include <string>

#include "fetch/book_id.h"
#include "library/book_record.h"

// Fetching one book's product page again, at the user's request.

// The network part: fetches the product page through the book's page file and returns its
// text, or nothing when the store gave no usable page (no answer, a server error, a robot
// check, no such page: a book no longer sold) or the book has no folder to fetch into. The
// page file is removed either way.
std::optional<std::u16string> FetchProductPage(const BookId& id);

// Takes a fetched page into the record: the parsed fields, the data file (with the record's
// comment), the cover (the cached one; downloaded only when the book has none yet) and the
// marks of a fetch in this run. False when the data file could not be written.
bool ApplyProductPage(BookRecord& record, const std::u16string& page);
