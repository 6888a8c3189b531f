#pragma once

#include <string>
#include <vector>

#include "library/book_record.h"
#include "shelves/column_sort.h"
#include "shelves/series_grouping.h"

// The list grouped by series, as the series view shows it: one row a group (see
// GroupBySeries), in the order of each group's first book. The orders here rearrange the list
// by whole groups; the books without a row keep to the book that comes before them.

// What the group's row shows in a sortable column: for a series its title, the volumes held
// with the count of those missing ("1–5, 7 (6冊)  欠け 1冊"), the author most of its volumes
// carry and the newest download date; for a book standing alone, the book's own texts.
std::u16string GroupRowText(const SeriesGroup& group, SortColumn column);

// The ID of the book a group's row leads with: its first volume held.
inline const std::u16string& LeadId(const SeriesGroup& group) { return group.books.front()->ID; }

// Moves the rows led by the books leadIds one place up (or down), as the books of single rows
// move (see MoveRowsUp): a run of selected rows moves as a block and its neighbour ends on its
// other side; when the topmost (bottommost) selected row cannot move, nothing does and the
// answer is false. The books of a group moved or passed end together, in their list order.
bool MoveGroups(BookRecords& books, const std::vector<std::u16string>& leadIds, bool up);

// Sorts the rows by their shown texts in the column (stable; 16-bit units compared) and puts
// each group's books together in volume order.
void SortGroups(BookRecords& books, SortColumn column, bool ascending);
