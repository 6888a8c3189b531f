/*
 * Indexes the shelf copies by book ID at a batch's first copy, so each later book costs one
 * lookup. The pointers hold only while the shelves stay as they are, so Begin and Finish both drop
 * the index.
 */
#include "session/book_landing_batch.h"

#include "fetch/book_copies.h"

void BookLandingBatch::Begin() {
    copiesById_.reset();
    withRow_.clear();
}

void BookLandingBatch::CopyToShelfCopies(ShelfRecords& shelves, const BookRecord& record) {
    if (!copiesById_) {
        copiesById_.emplace();
        for (ShelfRecord& shelf : shelves)
            for (BookRecord& copy : shelf.books) copiesById_->emplace(copy.ID, &copy);
    }
    const auto [first, last] = copiesById_->equal_range(record.ID);
    for (auto copy = first; copy != last; ++copy)
        CopyBookFields(*copy->second, record, CopiedFields::FetchedDataAndComment);
}

std::vector<const BookRecord*> BookLandingBatch::Finish() {
    // The shelves may change before the next batch: the copies found are forgotten.
    copiesById_.reset();
    std::vector<const BookRecord*> withRow;
    // The swap empties the member, so no record is reported twice.
    withRow.swap(withRow_);
    return withRow;
}
