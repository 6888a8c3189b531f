#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "library/book_record.h"
#include "library/paths.h"
#include "platform/image_handle.h"
#include "shelves/column_sort.h"

// Timers of the main window: 1 drives the background update, 2 the scroll memory.
inline constexpr int kUpdateTimer = 1;
inline constexpr int kScrollTimer = 2;
inline constexpr int kFirstUpdateDelayMs = 100;
inline constexpr int kIndexedFirstUpdateDelayMs = 0;  // the list comes from the start-up index
inline constexpr int kUpdateIntervalMs = 60000;
inline constexpr int kScrollIntervalMs = 50;
// Timer 3 brings the update's status text beside the search field up to date.
inline constexpr int kStatusTimer = 3;
inline constexpr int kStatusIntervalMs = 1000;
// Timer 4 starts reading the reading app's catalogue: at once after the scan, a moment later
// when the start-up index gives the first screen (which comes first).
inline constexpr int kCatalogueTimer = 4;
inline constexpr int kCatalogueDelayMs = 0;
inline constexpr int kIndexedCatalogueDelayMs = 1000;
// Timer 5 lists the content folder again once its changes have settled (a download writes
// over seconds), and looks for the folder every few seconds while it cannot be read.
inline constexpr int kRescanTimer = 5;
inline constexpr int kRescanSettleMs = 1500;
inline constexpr int kFolderLookMs = 5000;
// Timer 6 looks for the covers of the list once changes to the covers folder have settled.
inline constexpr int kCoverCheckTimer = 6;
inline constexpr int kCoverCheckSettleMs = 1500;

// Keeps the update's work out of the window's thread from downloading and from landing while
// a command works (see UpdatePause).
class UpdateHold {
public:
    virtual ~UpdateHold() = default;
    // No download runs from now on; returns once none is going on.
    virtual void Hold() = 0;
    // The command is done: what the update did meanwhile lands now.
    virtual void Release() = 0;
};

// The main window's values, kept apart from its widgets so that the operations working on
// books, shelves and timers can take just what they touch.
struct DialogState {
    BookRecords BookList;    // the All tab
    ShelfRecords ShelfList;  // the user shelves, in tab order
    std::int32_t AllScrollY = 0;
    int UpdateTimerId = 0;  // 0 while no update runs
    int ScrollTimerId = 0;
    std::int32_t ScrollRestorePending = 0;
    std::u16string BaseCaption;
    ProgramPaths Paths;
    ImageHandle NewBadge = 0;
    // Set once the shelf data file has been merged in; until then the shutdown must not
    // replace the stored shelves with an empty list.
    bool ShelfDataWasRead = false;
    UpdateHold* UpdateWork = nullptr;  // the window's, set when it is built
    // Data of books, changed by a command, that their data files could not take yet (or, for
    // a book without data, the comment its fetch waits for), by ID: written again at the next
    // change and at the close. A copy, so that they outlive the book's records.
    std::map<std::u16string, BookRecord> UnsavedBookData;
    SortDirections SortAscending;  // the next sort's direction per column, for every tab
    std::int32_t ShiftHeld = 0;    // Shift is down: Up and Down move books instead of the selection
};
