#pragma once

#include <optional>
#include <string>

#include "fetch/book_id.h"
#include "library/book_record.h"
#include "platform/image_handle.h"

// Fetching one book's product page again, at the user's request.

// The network part: fetches the product page through the book's page file and returns its
// text, or nothing when the store gave no usable page (no answer, a server error, a robot
// check, no such page: a book no longer sold) or the book has no folder to fetch into. The
// page file is removed either way.
std::optional<std::u16string> FetchProductPage(const BookId& id);

// True when the book's cover is to be downloaded with its page: the cover cache has no image
// for it. Window's thread.
bool WantsCoverDownload(const std::u16string& id);

// The cover the page names, decoded from the book's cover file, which is downloaded first
// when missing; 0 when there is none. Touches no cache: any thread, as the page's fetch.
ImageHandle DownloadPageCover(const BookId& id, const std::u16string& page);

// Takes a fetched page into the record: the parsed fields, the data file (with the record's
// comment), the cover (the cached one, else downloaded, which the cache then keeps; one not
// kept is released) and the marks of a fetch in this run. False when the data file could not
// be written. Window's thread.
bool ApplyProductPage(BookRecord& record, const std::u16string& page, ImageHandle downloaded);
