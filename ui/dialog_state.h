#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "library/book_record.h"
#include "library/paths.h"
#include "platform/image_handle.h"
#include "session/update_timers.h"
#include "shelves/column_sort.h"

// Timer 2 of the main window keeps the scroll memory; 3 brings the update's status text beside
// the search field up to date. The update's own timers are in session/update_timers.h.
inline constexpr int kScrollTimer = 2;
inline constexpr int kScrollIntervalMs = 50;
inline constexpr int kStatusTimer = 3;
inline constexpr int kStatusIntervalMs = 1000;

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
