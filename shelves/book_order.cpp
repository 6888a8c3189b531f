/*
 * Moves books by trading the contents of neighbouring records while the shelf's nodes stay put.
 * Both moves check the selection first, then work on a copy of the row IDs and an index from ID to
 * record, exchanging one pair of rows at a time. Copy and index must change with each exchange, as
 * the next one relies on them.
 */
#include "shelves/book_order.h"

#include <unordered_map>
#include <utility>

namespace {

using RecordOfId = std::unordered_map<std::u16string, BookRecord*>;

// When an ID occurs twice, the first record in the shelf is the one indexed.
RecordOfId IndexById(BookRecords& books) {
    RecordOfId index;
    for (BookRecord& record : books) index.try_emplace(record.ID, &record);
    return index;
}

// Exchanges the books shown in rows a and b, wherever they stand in the shelf now.
void ExchangeRows(RecordOfId& index, const std::vector<std::u16string>& rowIds, int a, int b) {
    const auto first = index.find(rowIds[a]);
    const auto second = index.find(rowIds[b]);
    // An ID missing from the shelf leaves the records as they are.
    if (first == index.end() || second == index.end() || first->second == second->second)
        return;
    ExchangeEntries(*first->second, *second->second);
    // The contents changed places, so each ID now points to the other record.
    std::swap(first->second, second->second);
}

}  // namespace

void ExchangeEntries(BookRecord& a, BookRecord& b) {
    using std::swap;
    swap(a, b);
}

bool MoveRowsUp(BookRecords& books, const std::vector<std::u16string>& rowIds,
                const std::vector<int>& selectedRows) {
    const int rows = static_cast<int>(rowIds.size());
    // Checking the ends suffices because the rows ascend.
    if (selectedRows.empty() || selectedRows.front() <= 0 || selectedRows.back() >= rows)
        return false;
    // The row IDs follow the exchanges as the records do, so a block moves as one.
    std::vector<std::u16string> shown = rowIds;
    RecordOfId index = IndexById(books);
    // Top row first: with rows 1 and 2 of A B C selected, B A C follows, then B C A.
    for (int row : selectedRows) {
        ExchangeRows(index, shown, row - 1, row);
        std::swap(shown[row - 1], shown[row]);
    }
    return true;
}

bool MoveRowsDown(BookRecords& books, const std::vector<std::u16string>& rowIds,
                  const std::vector<int>& selectedRows) {
    const int rows = static_cast<int>(rowIds.size());
    if (selectedRows.empty() || selectedRows.front() < 0 || selectedRows.back() + 1 >= rows)
        return false;
    std::vector<std::u16string> shown = rowIds;
    RecordOfId index = IndexById(books);
    // Bottom row first: with rows 0 and 1 of A B C selected, A C B follows, then C A B.
    for (auto row = selectedRows.rbegin(); row != selectedRows.rend(); ++row) {
        ExchangeRows(index, shown, *row, *row + 1);
        std::swap(shown[*row], shown[*row + 1]);
    }
    return true;
}
