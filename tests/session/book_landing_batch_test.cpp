// Books landing in one batch: their shelf copies, and the books landed with a row.
#include "session/book_landing_batch.h"

#include <gtest/gtest.h>

namespace {

// The record counts as fetched (getted is 1), so the tests differ only in ID, title and comment.
BookRecord Book(const std::u16string& id, const std::u16string& title,
                const std::u16string& comment) {
    BookRecord book;
    book.ID = id;
    book.title = title;
    book.comment = comment;
    book.getted = 1;
    return book;
}

// The match is by ID alone: the title and comment of the copies differ from the checked record,
// and both A copies still take them.
TEST(BookLandingBatchTest, EveryShelfCopyOfTheBookTakesItsFileAndOthersStayAsTheyAre) {
    ShelfRecords shelves(2);
    shelves.front().books.push_back(Book(u"A", u"古い題", u"古い注釈"));
    shelves.front().books.push_back(Book(u"B", u"別の本", u""));
    shelves.back().books.push_back(Book(u"A", u"古い題", u"古い注釈"));
    const BookRecord checked = Book(u"A", u"ファイルの題", u"ファイルの注釈");

    BookLandingBatch batch;
    batch.Begin();
    batch.CopyToShelfCopies(shelves, checked);
    // Finish tells only what LandedWithRow was given, so a batch that merely copied to shelves
    // ends with an empty list.
    EXPECT_TRUE(batch.Finish().empty());

    for (const ShelfRecord& shelf : shelves) {
        EXPECT_EQ(shelf.books.front().title, u"ファイルの題");
        EXPECT_EQ(shelf.books.front().comment, u"ファイルの注釈");
    }
    EXPECT_EQ(shelves.front().books.back().title, u"別の本");
}

TEST(BookLandingBatchTest, ANewBatchFindsTheCopiesPutOnAShelfSinceTheLastOne) {
    ShelfRecords shelves(1);
    shelves.front().books.push_back(Book(u"A", u"古い題", u""));
    BookLandingBatch batch;
    batch.Begin();
    batch.CopyToShelfCopies(shelves, Book(u"A", u"一度目", u""));
    batch.Finish();

    // A command puts a second copy on the shelf between two batches (the list may move too).
    shelves.front().books.push_back(Book(u"A", u"古い題", u""));
    // Without a new Begin the batch could still go by what it found before the push. Both copies
    // must read 二度目 afterwards: the one already updated once and the one added since.
    batch.Begin();
    batch.CopyToShelfCopies(shelves, Book(u"A", u"二度目", u""));
    batch.Finish();
    for (const BookRecord& copy : shelves.front().books) EXPECT_EQ(copy.title, u"二度目");
}

TEST(BookLandingBatchTest, TheBooksLandedWithARowAreToldOnceInTheOrderTheyLanded) {
    const BookRecord first = Book(u"A", u"", u"");
    const BookRecord second = Book(u"B", u"", u"");
    BookLandingBatch batch;
    batch.Begin();
    batch.LandedWithRow(second);
    batch.LandedWithRow(first);
    // The addresses are compared, not the contents, so the records must outlive the batch. B
    // landed before A, so the order is that of the calls, not of the IDs.
    EXPECT_EQ(batch.Finish(), (std::vector<const BookRecord*>{&second, &first}));
    batch.Begin();
    // Finish has handed its list over, and the next batch starts with none of it.
    EXPECT_TRUE(batch.Finish().empty());
}

}  // namespace
