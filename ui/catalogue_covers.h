#pragma once

#include <string>
#include <unordered_map>

#include "fetch/catalogue_notes.h"
#include "platform/image_handle.h"

// The reading app's covers of the books, as the list draws them for a book the store has not
// given a cover: each file opened on its first draw, never put among the program's own covers.
// Window's thread.
class CatalogueCovers {
public:
    CatalogueCovers() = default;
    CatalogueCovers(const CatalogueCovers&) = delete;
    CatalogueCovers& operator=(const CatalogueCovers&) = delete;
    ~CatalogueCovers();

    // The covers of notes from now on; a cover already opened from the same file stays.
    void Take(const CatalogueNotes& notes);
    // The cover of the book, 0 for none (or a file that is no image).
    ImageHandle CoverOf(const std::u16string& id);

private:
    struct Cover {
        std::u16string file;
        ImageHandle image = 0;
        bool opened = false;
    };
    std::unordered_map<std::u16string, Cover> covers_;
};
