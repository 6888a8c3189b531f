#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// What tells a later listing of the content folder that the dates of its book folders are
// still those of an earlier one: the content folder's change time, taken before the listing
// (a book folder made, removed or renamed changes it), and whether every date was a birth
// time (which nothing but making the folder anew changes; a last change time changes with
// what the book folder holds).
struct FolderListingStamp {
    std::int64_t folderChange = 0;  // 0: unknown
    bool birthDates = false;

    // True when a listing stamped so may take its dates from one stamped earlier.
    bool KeepsDatesOf(const FolderListingStamp& earlier) const {
        return folderChange != 0 && folderChange == earlier.folderChange && birthDates &&
               earlier.birthDates;
    }
    bool operator==(const FolderListingStamp&) const = default;
};

// The dates an earlier listing found, by book folder ID, under its stamp.
struct KnownFolderDates {
    FolderListingStamp stamp;
    std::vector<std::pair<std::u16string, std::u16string>> dates;  // ID, downloaddate
};
