#include "shelves/series_order.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Books from words: "a2" is volume 2 of series "a"; a word starting with "x" is a book without
// a row (no data, no catalogue note).
BookRecords Books(const std::string& words) {
    BookRecords books;
    std::istringstream in(words);
    std::string word;
    while (in >> word) {
        BookRecord& book = books.emplace_back();
        book.ID = std::u16string(word.begin(), word.end());
        if (word[0] == 'x') continue;
        book.title = std::u16string(1, static_cast<char16_t>(word[0]));
        book.author = u"著者";
        book.number = std::stoi(word.substr(1));
        book.getted = 1;
    }
    return books;
}

std::string Words(const BookRecords& books) {
    std::string words;
    for (const BookRecord& book : books) {
        if (!words.empty()) words += ' ';
        words += std::string(book.ID.begin(), book.ID.end());
    }
    return words;
}

TEST(SeriesOrderTest, MoveGroupsMovesWholeRowsOnePlace) {
    const struct {
        const char* books;
        std::vector<std::u16string> leads;
        bool up;
        bool moved;
        const char* after;
    } cases[] = {
        // A series passes its neighbour whole; its books end together in their list order.
        {"a1 b1 a2", {u"b1"}, true, true, "b1 a1 a2"},
        {"a2 b1 a1", {u"a1"}, false, true, "b1 a2 a1"},
        // The top row cannot go up, the bottom row cannot go down: nothing moves.
        {"a1 b1 a2", {u"a1"}, true, false, "a1 b1 a2"},
        {"a1 b1 c1", {u"b1", u"c1"}, false, false, "a1 b1 c1"},
        // A run moves as a block; rows apart move each on its own.
        {"a1 b1 c1 d1", {u"a1", u"b1"}, false, true, "c1 a1 b1 d1"},
        {"a1 b1 c1 d1", {u"b1", u"d1"}, true, true, "b1 a1 d1 c1"},
        // Books without a row keep to the book before them, or stay at the front.
        {"x0 a1 x1 b1 x2", {u"b1"}, true, true, "x0 b1 x2 a1 x1"},
        // Only the book a series row leads with names it.
        {"a1 b2 b1", {u"b2"}, true, false, "a1 b2 b1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.books);
        BookRecords books = Books(c.books);
        const BookRecord* first = &books.front();
        EXPECT_EQ(MoveGroups(books, c.leads, c.up), c.moved);
        EXPECT_EQ(Words(books), c.after);
        // The records stay where they are: references into the list hold.
        bool kept = false;
        for (const BookRecord& book : books) kept = kept || &book == first;
        EXPECT_TRUE(kept);
    }
}

TEST(SeriesOrderTest, SortGroupsSortsRowsAndPutsVolumesInOrder) {
    BookRecords books = Books("b2 c1 x0 a1 b1");
    SortGroups(books, SortColumn::Title, true);
    EXPECT_EQ(Words(books), "a1 b1 b2 c1 x0");  // x0 keeps to c1, the book before it
    SortGroups(books, SortColumn::Title, false);
    EXPECT_EQ(Words(books), "c1 x0 b1 b2 a1");
    // A series row shows its volumes held and those missing.
    BookRecords gap = Books("a4 a1");
    EXPECT_EQ(GroupRowText(GroupBySeries(gap).front(), SortColumn::Number),
              u"1, 4 (2冊)  欠け 2冊");
}

}  // namespace
