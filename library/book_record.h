#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "platform/image_handle.h"

// What tells one version of a book's data file from another: its size and modification time.
// A size of -1 stands for no known version (or no file).
struct DataFileStamp {
    std::int64_t size = -1;
    std::int64_t time = 0;  // nanoseconds since 1970, as fine as the system keeps it
    bool Known() const { return size >= 0; }
    bool operator==(const DataFileStamp&) const = default;
};

// What the reading app's own catalogue says of a book: shown and searched while (and where)
// the store has given nothing, never written to any of the program's files.
struct CatalogueNote {
    std::u16string title;
    std::u16string titleReading;
    std::u16string author;         // the authors, joined
    std::u16string authorReading;  // their readings, joined
    std::u16string coverFile;      // the reading app's cover of the book; empty for none
    bool operator==(const CatalogueNote&) const = default;
};

// One book. Field names are the keys of the data files.
struct BookRecord {
    std::u16string ID;
    std::u16string headline;
    std::u16string title;
    std::int32_t number = 1;
    std::u16string author;
    std::u16string downloaddate;
    ImageHandle cover = 0;  // owned by the cover cache, never by the record
    std::u16string thumburl;
    std::u16string comment;  // line breaks as CR LF
    std::int32_t isnew = 0;  // 1 when fetched from the store during this run
    std::int32_t getted = 0; // 1 once the data are in memory
    // Kept by the background update for this run only.
    std::int32_t fetchfailures = 0;  // failed fetches of the page in a row
    std::int32_t coverdue = 0;       // 1 while the missing cover file awaits one more download
    std::int32_t stored = 0;         // 1 when the scan found the book's data file: no fetch due
    // The data file's version that the fields were read from; unknown once anything else set
    // them. The start-up index trusts a field only together with it.
    DataFileStamp datastamp;
    // The catalogue's note on the book, for this run only; nullptr when it knows none.
    std::shared_ptr<const CatalogueNote> catalogue;
};

// True when the book has a row: the store's data (or the user's) are in memory, or the
// catalogue describes it.
inline bool HasRow(const BookRecord& record) {
    return record.getted != 0 || record.catalogue != nullptr;
}

// What a row shows as the book's title and author: the record's own field, else the
// catalogue's.
inline const std::u16string& ShownTitle(const BookRecord& record) {
    return record.title.empty() && record.catalogue ? record.catalogue->title : record.title;
}
inline const std::u16string& ShownAuthor(const BookRecord& record) {
    return record.author.empty() && record.catalogue ? record.catalogue->author : record.author;
}

// Linked lists: appending or removing leaves references to other elements valid.
using BookRecords = std::list<BookRecord>;

// One user shelf, shown as a tab beside the All tab.
struct ShelfRecord {
    std::u16string name;
    BookRecords books;
    std::int32_t scrolly = 0;
};

using ShelfRecords = std::list<ShelfRecord>;

// First record whose ID equals id exactly, or nullptr.
BookRecord* FindBook(BookRecords& list, const std::u16string& id);
const BookRecord* FindBook(const BookRecords& list, const std::u16string& id);

// First shelf whose name equals name exactly, or nullptr.
ShelfRecord* FindShelf(ShelfRecords& shelves, const std::u16string& name);

// Tab 0 is the All tab, tab i >= 1 the i-th shelf; nullptr when there is no such shelf.
ShelfRecord* ShelfForTab(ShelfRecords& shelves, int tab);

// The book list a tab shows: BookList for tab 0, the shelf's books otherwise; nullptr for none.
BookRecords* BooksForTab(BookRecords& all, ShelfRecords& shelves, int tab);
