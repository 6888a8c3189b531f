#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "library/book_record.h"

// A book put on a shelf while it showed the catalogue's data (or nothing): its shelf copies
// take the data that land for it, and each keeps its own comment (the one typed there went to
// the book's data file with its fetch). The shelf file takes them with the next change or at
// the close; until then it holds the copies as they were put on the shelf, which a later run
// fills in the same way.
class ShelfCopiesLanding {
public:
    // Copies were put on a shelf, or shelves were read: some may lack data.
    void CopiesMayLackData() { mayLackData_ = true; }
    // A landing begins: nothing has landed yet.
    void Begin();
    // A book's data landed. Whether some copy lacks data is looked for once a landing, and
    // only when a book lands, until none is found: 20,000 shelf copies take a while.
    void Landed(const ShelfRecords& shelves, const BookRecord& record);
    // Every book of all with data landed at once (the start-up index gave them).
    void LandedAll(const ShelfRecords& shelves, const BookRecords& all);
    // Gives the copies without data the data of the books that landed; returns the copies
    // that changed on the shelf shown (nullptr: none), in shelf order.
    std::vector<const BookRecord*> Finish(ShelfRecords& shelves, const ShelfRecord* shown);

private:
    std::unordered_map<std::u16string, const BookRecord*> landed_;
    std::optional<bool> copiesWithoutData_;  // some shelf holds a copy without data
    // False once no copy without data was found, until copies are put on a shelf.
    bool mayLackData_ = true;
};
