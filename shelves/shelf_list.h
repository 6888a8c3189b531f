#pragma once

#include <string>
#include <vector>

#include "library/book_record.h"

// Position (from 1) of the first shelf whose name equals name exactly; 0 when none does.
int ShelfPositionOf(const ShelfRecords& shelves, const std::u16string& name);

// The names of the shelves, in tab order.
std::vector<std::u16string> ShelfNames(const ShelfRecords& shelves);

// Removes the shelf at position (from 1) with its books; false when there is none.
bool EraseShelf(ShelfRecords& shelves, int position);

// Puts the shelves into the order of names (each name once, every shelf named) and starts
// every shelf's remembered scroll position at the top again. The shelves themselves, with
// their books, are moved, not copied. False, and nothing changed, when names is not exactly
// the shelves' names.
bool ReorderShelfList(ShelfRecords& shelves, const std::vector<std::u16string>& names);
