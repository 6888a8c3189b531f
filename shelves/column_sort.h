#pragma once

#include <array>
#include <cstdint>

#include "library/book_record.h"

// The columns of the book list that a heading click can sort by.
enum class SortColumn { Title = 1, Number = 2, Author = 3, DownloadDate = 4 };

// Direction of the next sort of each sortable column, shared by every tab: 1 ascending,
// 0 descending; each sort flips its column's flag.
struct SortDirections {
    std::array<std::int32_t, 4> flags{1, 1, 1, 1};
    std::int32_t& operator[](SortColumn column) { return flags[static_cast<int>(column) - 1]; }
};

// Sorts list by the column's key into exactly the order that this exchange sort leaves:
//   for each position i from the first, for each later position j: when ascending and the
//   key at i is greater than the key at j (descending: smaller), exchange the records at
//   i and j.
// Texts compare by their 16-bit units, numbers as signed integers. Equal keys are never
// exchanged with each other, which fixes the order of equal keys. The keys are read once
// and the records are moved, not copied.
void SortBooks(BookRecords& list, SortColumn column, bool ascending);
