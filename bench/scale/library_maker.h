#pragma once

#include <filesystem>

// A library as a heavy reader's would look after earlier runs: a content folder of book
// folders, a program folder with every book's data file and cover, a settings file pointing
// at the content folder, and a shelf data file of 50 shelves holding about as many books as
// the library has.
struct ScaleLibrary {
    std::filesystem::path root;
    std::filesystem::path program;  // data/, thumb/, tomeshel.ini, tomeshel.dat
    std::filesystem::path content;  // one folder per book
    int books = 0;
    int shelfBooks = 0;  // books on all shelves together
    int shelves = 0;
};

// Makes the library of `books` books under root, or reuses the one a previous run left there.
// Point the program folder at library.program before reading anything of it.
ScaleLibrary MakeScaleLibrary(const std::filesystem::path& root, int books);

// The same books with the reading app beside them, as under Wine: the content folder in a
// prefix's user folder, and that user's cache folder holding the reading app's catalogue of
// every book (Japanese titles with readings, one to three authors) and a cover of each. Two
// program folders point at the content folder: one with every book fetched, its shelves as
// above (fetched), and one of a user who has fetched nothing yet (unfetched).
struct CatalogueLibrary {
    ScaleLibrary fetched;
    ScaleLibrary unfetched;
    std::filesystem::path cacheFolder;  // KindleSyncMetadataCache.xml, covers/
};

// Makes it under root, or reuses the one a previous run left there; the unfetched program
// folder is made anew each time (the settings alone), as before the program's first start.
CatalogueLibrary MakeCatalogueLibrary(const std::filesystem::path& root, int books);

// Puts one more book folder into the content folder, with no data file: a book the next
// update step fetches. Returns its ID.
std::u16string AddUnfetchedBook(const ScaleLibrary& library);
