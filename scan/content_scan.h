#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "library/book_record.h"
#include "library/folder_listing_stamp.h"

// A folder of the content folder with this name is a book: at least ten characters, the
// first ten not "NoteDocume" (Kindle keeps personal documents there). Its ID is the first ten.
bool IsBookFolderName(const std::u16string& name);

// A book folder as a listing found it: a listing of a large library is held beside the list,
// so it keeps only these two texts.
struct ListedFolder {
    std::u16string ID;
    std::u16string downloaddate;
};
using ListedFolders = std::vector<ListedFolder>;

// Appends one entry for every book folder of contentFolder, in the order the file system
// lists them. False when the folder cannot be listed. When stopped (asked between two folders)
// answers true, the listing breaks off and its entries are partial. stamp, when given,
// receives the listing's stamp. A folder that known dated under the same stamp takes that
// date without being looked up.
bool ListBookFolders(const std::u16string& contentFolder, ListedFolders& folders,
                     const std::function<bool()>& stopped = {}, FolderListingStamp* stamp = nullptr,
                     const KnownFolderDates* known = nullptr);
// The same as records (ID and downloaddate only), as the scan makes the list of them.
bool ListBookFolders(const std::u16string& contentFolder, BookRecords& books,
                     const std::function<bool()>& stopped = {}, FolderListingStamp* stamp = nullptr,
                     const KnownFolderDates* known = nullptr);

// The download date text of the folder at path: its creation time in UTC,
// "year/month/day hour:mm:ss"; empty when the folder cannot be looked up.
std::u16string FolderDate(const std::u16string& path);

// The download date text of a moment given in seconds since 1970 UTC, e.g. "2020/7/16 8:05:09";
// empty for a moment outside the years 1 to 9999.
std::u16string DownloadDateText(std::int64_t utcSeconds);
