#include "shelves/shelf_moves.h"

#include <unordered_map>
#include <unordered_set>

void PutBooksOnShelf(const BookRecords& source, const std::vector<std::u16string>& rowIds,
                     ShelfRecord& target, const CoverLookup& coverOf) {
    // One walk over each list, whatever the number of rows: a lookup per row walking the
    // list from the front would make moving thousands of books quadratic.
    std::unordered_set<std::u16string> wanted(rowIds.begin(), rowIds.end());
    std::unordered_map<std::u16string, const BookRecord*> firstOf;
    for (const BookRecord& record : source)
        if (wanted.count(record.ID) != 0) firstOf.try_emplace(record.ID, &record);

    BookRecords copies;
    std::unordered_set<std::u16string> placed;
    for (const std::u16string& id : rowIds) {
        const auto found = firstOf.find(id);
        if (found == firstOf.end() || !placed.insert(id).second) continue;
        BookRecord copy = *found->second;
        copy.cover = coverOf ? coverOf(id) : 0;
        copies.push_back(std::move(copy));
    }
    target.books.remove_if(
        [&placed](const BookRecord& record) { return placed.count(record.ID) != 0; });
    target.books.splice(target.books.begin(), copies);
}

void TakeBooksOffShelf(BookRecords& books, const std::vector<std::u16string>& ids) {
    const std::unordered_set<std::u16string> gone(ids.begin(), ids.end());
    books.remove_if([&gone](const BookRecord& record) { return gone.count(record.ID) != 0; });
}
