#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "library/book_record.h"
#include "library/paths.h"
#include "platform/image_handle.h"
#include "session/library_lists.h"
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
// books, shelves and timers can take just what they touch. The lists are the library's (see
// LibraryLists), which outlive the window's use of them.
struct DialogState {
    explicit DialogState(LibraryLists& lists)
        : BookList(lists.BookList),
          ShelfList(lists.ShelfList),
          ShelfDataWasRead(lists.ShelfDataWasRead),
          UnsavedBookData(lists.UnsavedBookData) {}
    DialogState(const DialogState&) = delete;
    DialogState& operator=(const DialogState&) = delete;

    BookRecords& BookList;
    ShelfRecords& ShelfList;
    std::int32_t AllScrollY = 0;
    int UpdateTimerId = 0;  // 0 while no update runs
    int ScrollTimerId = 0;
    std::int32_t ScrollRestorePending = 0;
    std::u16string BaseCaption;
    ProgramPaths Paths;
    ImageHandle NewBadge = 0;
    bool& ShelfDataWasRead;
    UpdateHold* UpdateWork = nullptr;  // the window's, set when it is built
    std::map<std::u16string, BookRecord>& UnsavedBookData;
    SortDirections SortAscending;  // the next sort's direction per column, for every tab
    std::int32_t ShiftHeld = 0;    // Shift is down: Up and Down move books instead of the selection
};
