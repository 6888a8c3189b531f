#pragma once

#include <string>
#include <vector>

#include "library/book_record.h"

// The two records trade every field; the list nodes stay where they are.
void ExchangeEntries(BookRecord& a, BookRecord& b);

// Moving the books of selected rows one place within a shelf. The rows are given as the IDs
// they show, top row first (rowIds), and the indices of the selected ones in ascending order.
// A row's book is the shelf's record with its ID. Either every selected book moves or, when
// the topmost (up) or bottommost (down) selected row cannot, none; false then. A run of
// adjacent selected rows moves as a block and its neighbour ends on its other side.
bool MoveRowsUp(BookRecords& books, const std::vector<std::u16string>& rowIds,
                const std::vector<int>& selectedRows);
bool MoveRowsDown(BookRecords& books, const std::vector<std::u16string>& rowIds,
                  const std::vector<int>& selectedRows);
