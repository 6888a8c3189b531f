#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "fetch/catalogue_notes.h"
#include "library/book_record.h"
#include "session/content_watch.h"

// What a listing of the content folder changed in the All list, for the window to show.
struct ListingChanges {
    // Looks up IDs given as views too.
    struct IdHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view id) const {
            return std::hash<std::u16string_view>{}(id);
        }
    };
    // Books whose folder went: their records left the All list (shelves keep their copies).
    std::unordered_set<std::u16string, IdHash, std::equal_to<>> gone;
    // Records that took another download date from the listing (a folder made anew), in list
    // order; only those with a row.
    std::vector<const BookRecord*> redated;
    // New book folders joined the end of the list, to be loaded or fetched in turn; those the
    // catalogue describes have a row at once (list order).
    std::vector<const BookRecord*> gainedRow;
    bool added = false;
};

// Brings the All list to a listing that could be made: dates first, then the books whose
// folder went, then the new ones (a second folder of a book counts once) with the catalogue's
// notes and the comments kept for them. Thousands of books: IDs are compared where they lie.
ListingChanges ApplyListing(BookRecords& all, ContentListing&& listing,
                            const CatalogueNotes& notes);
