/*
 * Checks the default book record and the lookups over plain lists of books and shelves: by ID, by
 * name and by tab number. The lookups hand back pointers into the caller's own containers, so most
 * checks compare addresses, and nullptr stands for no match. Each test builds its own records and
 * shares nothing with the others.
 */
#include "library/book_record.h"

#include <gtest/gtest.h>

namespace {

BookRecord Book(const std::u16string& id, const std::u16string& title = u"") {
    BookRecord book;
    book.ID = id;
    book.title = title;
    return book;
}

TEST(BookRecord, StartsWithVolumeOneAndNothingElse) {
    const BookRecord book;
    EXPECT_EQ(book.number, 1);
    EXPECT_EQ(book.getted, 0);
    EXPECT_EQ(book.isnew, 0);
    EXPECT_EQ(book.cover, 0u);
    EXPECT_TRUE(book.ID.empty() && book.headline.empty() && book.title.empty() &&
                book.author.empty() && book.downloaddate.empty() && book.thumburl.empty() &&
                book.comment.empty());
}

TEST(FindBook, MatchesExactlyAndTakesTheFirstOfTwins) {
    BookRecords books{Book(u"B00ABCDEFG", u"first"), Book(u"B00XYZ0001"),
                      Book(u"B00ABCDEFG", u"second")};
    // An assertion rather than an expectation: the next line dereferences the result, so the test
    // has to stop here on nullptr.
    ASSERT_NE(FindBook(books, u"B00ABCDEFG"), nullptr);
    EXPECT_EQ(FindBook(books, u"B00ABCDEFG")->title, u"first");
    EXPECT_EQ(FindBook(books, u"b00abcdefg"), nullptr);
    // One character short of a stored ID: a prefix is no match.
    EXPECT_EQ(FindBook(books, u"B00ABCDEF"), nullptr);
    const BookRecords& constBooks = books;
    EXPECT_EQ(FindBook(constBooks, u"B00XYZ0001"), &*std::next(books.begin()));
}

TEST(FindShelf, MatchesNamesExactly) {
    ShelfRecords shelves{{u"漫画", {}, 0}, {u"Manga", {}, 0}};
    EXPECT_EQ(FindShelf(shelves, u"Manga"), &shelves.back());
    EXPECT_EQ(FindShelf(shelves, u"manga"), nullptr);
    EXPECT_EQ(FindShelf(shelves, u"漫画 "), nullptr);
}

// Tab i stands for the shelf at index i - 1. With two shelves, tabs 1 and 2 give their books,
// while 3 and -1 give nullptr.
TEST(BooksForTab, TabZeroIsAllBooksAndTabIIsTheIthShelf) {
    BookRecords all{Book(u"A000000001")};
    ShelfRecords shelves{{u"one", {Book(u"B000000001")}, 0}, {u"two", {}, 0}};
    EXPECT_EQ(BooksForTab(all, shelves, 0), &all);
    EXPECT_EQ(BooksForTab(all, shelves, 1), &shelves.front().books);
    EXPECT_EQ(BooksForTab(all, shelves, 2), &shelves.back().books);
    EXPECT_EQ(BooksForTab(all, shelves, 3), nullptr);
    EXPECT_EQ(BooksForTab(all, shelves, -1), nullptr);
    EXPECT_EQ(ShelfForTab(shelves, 0), nullptr);
    EXPECT_EQ(ShelfForTab(shelves, 2), &shelves.back());
}

TEST(ShelfRecord, HoldsItsOwnCopiesOfBooks) {
    BookRecords all{Book(u"A000000001", u"title")};
    ShelfRecords shelves{{u"one", {all.front()}, 0}, {u"two", {all.front()}, 0}};
    // Emptying one shelf must leave both the list of all books and the other shelf's copy as they
    // were.
    shelves.front().books.clear();
    EXPECT_EQ(all.size(), 1u);
    ASSERT_NE(FindBook(shelves.back().books, u"A000000001"), nullptr);
    EXPECT_EQ(FindBook(shelves.back().books, u"A000000001")->title, u"title");
}

}  // namespace
