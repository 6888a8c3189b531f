#pragma once

#include "library/book_record.h"

// What a change to one book carries over to its other records.
enum class CopiedFields { FetchedData, FetchedDataAndComment };

// Gives record (a record of source's book) the fields of source; its cover comes from the
// cover cache.
void CopyBookFields(BookRecord& record, const BookRecord& source, CopiedFields fields);

// Gives every other record of source's book the fields of source: the All list's records
// unless tab is 0 (the All tab, where source lives), and the records of every shelf but the
// tab's. Their covers come from the cover cache. True when some shelf held the book.
bool CopyToOtherRecords(BookRecords& all, ShelfRecords& shelves, int tab, const BookRecord& source,
                        CopiedFields fields);
