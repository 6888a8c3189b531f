#pragma once

#include <map>
#include <string>

#include "library/book_record.h"

// The library as its lists hold it while the program runs: the All tab's books, the user's
// shelves, and the book data that their data files have not taken yet.
struct LibraryLists {
    BookRecords BookList;    // the All tab
    ShelfRecords ShelfList;  // the user shelves, in tab order
    // Set once the shelf data file has been merged in; until then the shutdown must not
    // replace the stored shelves with an empty list.
    bool ShelfDataWasRead = false;
    // Data of books, changed by a command, that their data files could not take yet (or, for
    // a book without data, the comment its fetch waits for), by ID: written again at the next
    // change and at the close. A copy, so that they outlive the book's records.
    std::map<std::u16string, BookRecord> UnsavedBookData;
};
