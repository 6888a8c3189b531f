/*
 * Runs PutBooksOnShelf and ReorderShelfList on small hand-made shelves and compares the resulting
 * ids or names in order. The helpers build a record from an id and reduce a list of records to its
 * ids, so one comparison covers membership, order and duplicates. Each test builds its own lists,
 * so none depends on another having run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shelves/shelf_list.h"
#include "shelves/shelf_moves.h"

namespace {

// The title is derived from the id, so a test can tell from the title which record a copy came
// from.
BookRecord Book(const std::u16string& id) {
    BookRecord record;
    record.ID = id;
    record.title = u"title of " + id;
    record.getted = 1;
    return record;
}

std::vector<std::u16string> Ids(const BookRecords& books) {
    std::vector<std::u16string> ids;
    for (const BookRecord& record : books) ids.push_back(record.ID);
    return ids;
}

// For tests in which covers play no part: every id gets handle 0.
ImageHandle NoCover(const std::u16string&) { return 0; }

TEST(PutBooksOnShelf, CopiesGoToTheTopInRowOrder) {
    const BookRecords all{Book(u"A"), Book(u"B"), Book(u"C"), Book(u"D")};
    // C is on the shelf already and Q, asked for below, is in no record. The rows D, A, C
    // therefore go on top in that order, the old C goes, Q is skipped, and X and Y keep their
    // order below.
    ShelfRecord shelf{u"棚", {Book(u"X"), Book(u"C"), Book(u"Y")}, 0};
    // Rows may show the books in another order than the list holds them.
    PutBooksOnShelf(all, {u"D", u"A", u"C", u"Q"}, shelf, NoCover);
    EXPECT_EQ(Ids(shelf.books), (std::vector<std::u16string>{u"D", u"A", u"C", u"X", u"Y"}));
    EXPECT_EQ(Ids(all), (std::vector<std::u16string>{u"A", u"B", u"C", u"D"}));

    // Again with the same books: each stays once, at the top.
    PutBooksOnShelf(all, {u"D", u"A"}, shelf, NoCover);
    EXPECT_EQ(Ids(shelf.books), (std::vector<std::u16string>{u"D", u"A", u"C", u"X", u"Y"}));
}

TEST(PutBooksOnShelf, TheCopyIsTheWholeRecordWithItsOwnCover) {
    BookRecord book = Book(u"A");
    book.comment = u"一行目\r\n二行目";
    book.isnew = 1;
    // A value unlike the 5 that the callback returns for this id, so the check at the end shows
    // that the handle comes from the callback and not from the copied record.
    book.cover = 99;
    const BookRecords all{book};
    ShelfRecord shelf{u"棚", {}, 0};
    PutBooksOnShelf(all, {u"A"}, shelf, [](const std::u16string& id) {
        return id == u"A" ? ImageHandle(5) : ImageHandle(0);
    });
    ASSERT_EQ(shelf.books.size(), 1u);
    EXPECT_EQ(shelf.books.front().comment, u"一行目\r\n二行目");
    EXPECT_EQ(shelf.books.front().title, u"title of A");
    EXPECT_EQ(shelf.books.front().isnew, 1);
    EXPECT_EQ(shelf.books.front().cover, 5);
}

// With the same id in two records and in two rows, the shelf must end up with one entry, and the
// title shows that the earlier record was taken.
TEST(PutBooksOnShelf, TwoRowsOfOneIdGiveOneEntryFromTheFirstRecord) {
    BookRecord second = Book(u"A");
    second.title = u"second folder";
    const BookRecords all{Book(u"A"), second};
    ShelfRecord shelf{u"棚", {}, 0};
    PutBooksOnShelf(all, {u"A", u"A"}, shelf, NoCover);
    ASSERT_EQ(shelf.books.size(), 1u);
    EXPECT_EQ(shelf.books.front().title, u"title of A");
}

TEST(ReorderShelfList, TakesTheNewOrderWithBooksAndResetsScrolling) {
    ShelfRecords shelves{{u"A", {Book(u"1")}, 5}, {u"B", {Book(u"2"), Book(u"3")}, 6},
                         {u"C", {}, 7}};
    // B starts in the middle and ends last. Its address is kept to compare after the call, since
    // equal contents alone would not tell a moved shelf from a copied one.
    const ShelfRecord* b = &*std::next(shelves.begin());
    ASSERT_TRUE(ReorderShelfList(shelves, {u"C", u"A", u"B"}));
    EXPECT_EQ(ShelfNames(shelves), (std::vector<std::u16string>{u"C", u"A", u"B"}));
    EXPECT_EQ(&shelves.back(), b) << "shelves are moved, not copied";
    EXPECT_EQ(Ids(shelves.back().books), (std::vector<std::u16string>{u"2", u"3"}));
    for (const ShelfRecord& shelf : shelves) EXPECT_EQ(shelf.scrolly, 0);
}

TEST(ReorderShelfList, RefusesNamesThatAreNotTheShelves) {
    ShelfRecords shelves{{u"A", {}, 1}, {u"B", {}, 2}};
    // In turn: a shelf left out, a name repeated at the right length, an unknown name at the right
    // length, and a list that is too long. Comparing lengths alone would let the middle two
    // through.
    for (const std::vector<std::u16string>& names :
         {std::vector<std::u16string>{u"A"}, {u"A", u"A"}, {u"A", u"C"}, {u"B", u"A", u"A"}}) {
        EXPECT_FALSE(ReorderShelfList(shelves, names));
        EXPECT_EQ(ShelfNames(shelves), (std::vector<std::u16string>{u"A", u"B"}));
        // The scroll position is still 1, so a refused call has not reset it the way a successful
        // one does.
        EXPECT_EQ(shelves.front().scrolly, 1);
    }
}

}  // namespace
