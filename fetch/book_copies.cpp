#include "fetch/book_copies.h"

#include "fetch/cover_cache.h"

void CopyBookFields(BookRecord& record, const BookRecord& source, CopiedFields fields) {
    record.author = source.author;
    record.downloaddate = source.downloaddate;
    record.getted = source.getted;
    record.headline = source.headline;
    record.isnew = source.isnew;
    record.number = source.number;
    record.thumburl = source.thumburl;
    record.title = source.title;
    // The copies tell the same story about where their fields came from: a check of the data
    // file read before this change must not land on any of them.
    record.datastamp = source.datastamp;
    if (fields == CopiedFields::FetchedDataAndComment) record.comment = source.comment;
    // A book without data has no cover of its own yet; asking the cache would make "none"
    // its answer for the run.
    record.cover = source.getted == 1 ? LoadCover(record.ID, u"", u"") : 0;
}

namespace {

// Returns true when list held the book.
bool CopyInto(BookRecords& list, const BookRecord& source, CopiedFields fields) {
    bool found = false;
    for (BookRecord& record : list) {
        if (record.ID != source.ID) continue;
        found = true;
        CopyBookFields(record, source, fields);
    }
    return found;
}

}  // namespace

bool CopyToOtherRecords(BookRecords& all, ShelfRecords& shelves, int tab, const BookRecord& source,
                        CopiedFields fields) {
    if (tab != 0) CopyInto(all, source, fields);
    bool onShelf = false;
    int position = 1;
    for (ShelfRecord& shelf : shelves) {
        if (position++ != tab && CopyInto(shelf.books, source, fields)) onShelf = true;
    }
    return onShelf;
}
