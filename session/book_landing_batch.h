#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "library/book_record.h"

// Books landing on the lists in one batch: a part of a step, the books the start-up index gave,
// the data files a command reads first. Thousands of books may land in one batch: their shelf
// copies are looked up once for all of them, and the books that had a row already are shown in
// their place once the batch is done, the rows too being looked up once.
class BookLandingBatch {
public:
    // A batch begins: the shelves may have changed since the last one.
    void Begin();
    // The record (of the All list) took the fields its data file holds: every shelf copy of
    // the book takes them too, comment and all.
    void CopyToShelfCopies(ShelfRecords& shelves, const BookRecord& record);
    // The record landed and had a row already.
    void LandedWithRow(const BookRecord& record) { withRow_.push_back(&record); }
    // The batch is done: the records that landed with a row, in the order they landed.
    std::vector<const BookRecord*> Finish();

private:
    std::optional<std::unordered_multimap<std::u16string, BookRecord*>> copiesById_;
    std::vector<const BookRecord*> withRow_;
};
