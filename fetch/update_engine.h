#pragma once

#include "library/book_record.h"

// What one update step needs of the main window.
class UpdateView {
public:
    virtual ~UpdateView() = default;
    // Index of the selected tab (0 is the All tab).
    virtual int SelectedTab() const = 0;
    // Puts the record's row at the top of the list.
    virtual void InsertBookRow(const BookRecord& record) = 0;
    // Hides the splash window when it is shown.
    virtual void HideSplash() = 0;
};

// One step of the background update over the All list: loads the stored books up to the
// first book never fetched and fetches that one. A book whose fetch failed three steps
// running waits behind the others, and an ID that cannot make a request is passed over. A
// step that fetches no page downloads one missing cover of a stored book instead. True asks
// for another step a minute later, false reports that every book has its data.
bool UpdateStep(BookRecords& books, UpdateView& view);
