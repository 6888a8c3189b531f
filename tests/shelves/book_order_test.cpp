/*
 * Moves selected rows of a small shelf one place up or down and checks the returned flag together
 * with the resulting order. Shelf builds the books from a string of one-letter IDs, RowsOf lists
 * the IDs that have a row, and Order turns the shelf back into a string to compare. Selections are
 * indexes into the row list, not into the shelf, and the two differ once a book has no row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shelves/book_order.h"

namespace {

// The comment is made from the ID, so a move that carried the ID along but left other fields
// behind shows up when the two are compared later.
BookRecords Shelf(const std::u16string& ids) {
    BookRecords books;
    for (char16_t id : ids) {
        BookRecord record;
        record.ID = std::u16string(1, id);
        record.comment = u"comment of " + record.ID;
        record.getted = 1;
        books.push_back(record);
    }
    return books;
}

std::u16string Order(const BookRecords& books) {
    std::u16string ids;
    for (const BookRecord& record : books) ids += record.ID;
    return ids;
}

std::vector<std::u16string> RowsOf(const BookRecords& books) {
    std::vector<std::u16string> ids;
    for (const BookRecord& record : books)
        if (record.getted != 0) ids.push_back(record.ID);
    return ids;
}

struct MoveCase {
    const char* name;
    std::vector<int> selected;
    bool up;
    bool moves;
    std::u16string expected;
};

// Google Test finds this through the argument's namespace and prints the case's name in failures
// instead of the bytes of the struct; it must stay beside MoveCase.
void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }

class MoveRowsTest : public testing::TestWithParam<MoveCase> {};

TEST_P(MoveRowsTest, MovesAllOrNone) {
    const MoveCase& c = GetParam();
    BookRecords books = Shelf(u"ABCDE");
    const bool moved = c.up ? MoveRowsUp(books, RowsOf(books), c.selected)
                            : MoveRowsDown(books, RowsOf(books), c.selected);
    EXPECT_EQ(moved, c.moves);
    EXPECT_EQ(Order(books), c.expected);
    for (const BookRecord& record : books) EXPECT_EQ(record.comment, u"comment of " + record.ID);
}

// Every selected row moves or none does. GapDown selects B and D: B changes places with C and D
// with E, giving ACBED. With rows 0 and 3 going up, A has nowhere to go, so D stays too and the
// result is false.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveRowsTest,
    testing::Values(MoveCase{"BlockUp", {2, 3}, true, true, u"ACDBE"},
                    MoveCase{"BlockDown", {2, 3}, false, true, u"ABECD"},
                    MoveCase{"GapUp", {1, 3}, true, true, u"BADCE"},
                    MoveCase{"GapDown", {1, 3}, false, true, u"ACBED"},
                    MoveCase{"TopRowHoldsTheOthersUp", {0, 3}, true, false, u"ABCDE"},
                    MoveCase{"LastRowHoldsTheOthersDown", {1, 4}, false, false, u"ABCDE"},
                    MoveCase{"LastRowUp", {4}, true, true, u"ABCED"},
                    MoveCase{"NothingSelected", {}, true, false, u"ABCDE"},
                    MoveCase{"WholeShelf", {0, 1, 2, 3, 4}, false, false, u"ABCDE"}));

TEST(MoveRows, BooksWithoutRowsAreSteppedOver) {
    // C has no row: rows are A, B, D, E, and D's neighbour above is B.
    BookRecords books = Shelf(u"ABCDE");
    // Row 2 is now D, though index 2 of the shelf is C. D and B exchange places around C, which
    // keeps its own: ABCDE becomes ADCBE.
    std::next(books.begin(), 2)->getted = 0;
    ASSERT_TRUE(MoveRowsUp(books, RowsOf(books), {2}));
    EXPECT_EQ(Order(books), u"ADCBE");
}

}  // namespace
