#pragma once

#include <string>

#include "library/book_record.h"

// The library as a spreadsheet reads it: CSV after RFC 4180 (fields quoted where needed, CR LF
// between records), UTF-8 with a byte-order mark so that Excel on a Japanese Windows takes it
// as UTF-8. A header row, then one row per book of the All tab that has a row and one per
// shelf copy: ID, title, volume, author, download date, comment, shelf (empty on the All
// tab), position on the shelf (from 1; empty on the All tab) and page heading. Texts are as a
// person reads them (character references decoded); a text a spreadsheet would take for a
// formula gets a leading "'" so that it shows as text.
std::string LibraryCsv(const BookRecords& all, const ShelfRecords& shelves);
