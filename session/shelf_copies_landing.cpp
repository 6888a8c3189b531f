/*
 * Passes newly landed book data on to the shelf copies that still have none. Landed and LandedAll
 * gather records by ID, and Finish fills the copies from them. Only pointers are gathered, so the
 * records must stay alive until Finish has run.
 */
#include "session/shelf_copies_landing.h"

#include "fetch/book_copies.h"

namespace {

bool AnyCopyWithoutData(const ShelfRecords& shelves) {
    for (const ShelfRecord& shelf : shelves)
        for (const BookRecord& copy : shelf.books)
            if (copy.getted == 0) return true;
    return false;
}

}  // namespace

void ShelfCopiesLanding::Begin() {
    landed_.clear();
    copiesWithoutData_.reset();
}

void ShelfCopiesLanding::Landed(const ShelfRecords& shelves, const BookRecord& record) {
    // The first book of a landing has the shelves searched, and the answer holds until Begin. A no
    // also clears mayLackData_, so later landings skip the search until CopiesMayLackData is
    // called.
    if (!copiesWithoutData_) {
        copiesWithoutData_ = mayLackData_ && AnyCopyWithoutData(shelves);
        mayLackData_ = *copiesWithoutData_;
    }
    if (*copiesWithoutData_) landed_.emplace(record.ID, &record);
}

void ShelfCopiesLanding::LandedAll(const ShelfRecords& shelves, const BookRecords& all) {
    if (!AnyCopyWithoutData(shelves)) return;
    for (const BookRecord& record : all)
        if (record.getted == 1) landed_.emplace(record.ID, &record);
}

std::vector<const BookRecord*> ShelfCopiesLanding::Finish(ShelfRecords& shelves,
                                                          const ShelfRecord* shown) {
    std::vector<const BookRecord*> changedOnShown;
    if (landed_.empty()) return changedOnShown;
    for (ShelfRecord& shelf : shelves) {
        for (BookRecord& copy : shelf.books) {
            if (copy.getted != 0) continue;
            const auto landed = landed_.find(copy.ID);
            if (landed == landed_.end()) continue;
            CopyBookFields(copy, *landed->second, CopiedFields::FetchedData);
            if (&shelf == shown) changedOnShown.push_back(&copy);
        }
    }
    // Drops the pointers, so that none is used in a later landing.
    landed_.clear();
    return changedOnShown;
}
