/*
 * Finds books and shelves by walking the lists from the front, and hands out pointers into them
 * that stay valid until that element is removed.
 */
#include "library/book_record.h"

#include <algorithm>

namespace {

// List is deduced as const or not, so one search serves both FindBook overloads.
template <typename List>
auto FindById(List& list, const std::u16string& id) {
    return std::find_if(list.begin(), list.end(),
                        [&id](const BookRecord& book) { return book.ID == id; });
}

}  // namespace

BookRecord* FindBook(BookRecords& list, const std::u16string& id) {
    auto found = FindById(list, id);
    return found == list.end() ? nullptr : &*found;
}

const BookRecord* FindBook(const BookRecords& list, const std::u16string& id) {
    auto found = FindById(list, id);
    return found == list.end() ? nullptr : &*found;
}

ShelfRecord* FindShelf(ShelfRecords& shelves, const std::u16string& name) {
    auto found = std::find_if(shelves.begin(), shelves.end(),
                              [&name](const ShelfRecord& shelf) { return shelf.name == name; });
    return found == shelves.end() ? nullptr : &*found;
}

ShelfRecord* ShelfForTab(ShelfRecords& shelves, int tab) {
    if (tab < 1) return nullptr;
    // Counting starts at 1 because tab 0 is no shelf: with two shelves, tab 2 gives the second and
    // tab 3 runs out of the loop to nullptr.
    int index = 1;
    for (ShelfRecord& shelf : shelves) {
        if (index == tab) return &shelf;
        ++index;
    }
    return nullptr;
}

BookRecords* BooksForTab(BookRecords& all, ShelfRecords& shelves, int tab) {
    // Only 0 is taken here; a negative tab goes on to ShelfForTab, which refuses it.
    if (tab == 0) return &all;
    ShelfRecord* shelf = ShelfForTab(shelves, tab);
    return shelf ? &shelf->books : nullptr;
}
