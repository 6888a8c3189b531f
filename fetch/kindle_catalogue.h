#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fetch/book_id.h"

// What the reading app's own catalogue says of a book: shown until the store's data land,
// never written to the program's files.
struct CatalogueBook {
    BookId ID;  // the ASIN
    std::u16string title;
    std::u16string titleReading;
    std::vector<std::u16string> authors;
    std::vector<std::u16string> authorReadings;  // one per author, empty where unknown
    std::u16string publisher;
    std::u16string contentType;
    // The book's cover in the cache folder's covers/; empty when there is none, and always
    // from ReadKindleCatalogue, which sees no folder. A text: a path keeps each of its
    // components apart, a kilobyte a book.
    std::u16string coverFile;
};

struct KindleCatalogue {
    enum class Outcome {
        Whole,       // every book of the catalogue
        Truncated,   // the file stops early (half written): keep the last whole reading
        Unreadable,  // not a catalogue: keep the last whole reading
        Missing      // no catalogue file in the cache folder (never from the bytes alone)
    };
    Outcome outcome = Outcome::Unreadable;
    // Books whose entries are whole; also for the other outcomes, those before the fault.
    std::vector<CatalogueBook> books;
};

// The books of the catalogue file's bytes: one per ID (a later entry for an ID replaces the
// earlier one), in the order of their first entries. Entries that are no bought book, and
// those whose ASIN could not be a book ID, are left out.
KindleCatalogue ReadKindleCatalogue(std::string_view bytes);

// The reading app's cover of the book in its cache folder, covers/<MD5 of the ID>.jpg with the
// hex digits in either letter case; an empty path when there is none.
std::filesystem::path CatalogueCoverFile(const std::filesystem::path& cacheFolder,
                                         const BookId& id);
