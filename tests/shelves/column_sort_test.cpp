/*
 * Holds SortBooks to the exact result of a plain exchange sort, including the order in which equal
 * keys end up. LiteralExchangeSort serves as the reference: random lists and then all short lists
 * over three volumes go through both sorts, and the ID sequences must match. Named cases after
 * that pin down single rules with orders written out by hand. An ordinary stable sort would not
 * pass, because the exchange sort can turn equal keys round.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "shelves/book_order.h"
#include "shelves/column_sort.h"

namespace {

// The defaults give each book the same empty title and volume 1, so a test sets just the key it
// sorts by.
BookRecord Book(std::u16string id, std::u16string title = u"", int number = 1) {
    BookRecord record;
    record.ID = std::move(id);
    record.title = std::move(title);
    record.number = number;
    record.getted = 1;
    return record;
}

std::vector<std::u16string> Ids(const BookRecords& list) {
    std::vector<std::u16string> ids;
    for (const BookRecord& record : list) ids.push_back(record.ID);
    return ids;
}

// The exchange sort exactly as the sort must behave, one comparison and exchange at a time.
bool Greater(const BookRecord& a, const BookRecord& b, SortColumn column) {
    // Each case asks strictly whether b is less than a, so equal keys give false. Strings compare
    // by UTF-16 code unit, without regard to language or letter case.
    switch (column) {
        case SortColumn::Title:
            return b.title < a.title;
        case SortColumn::Number:
            return b.number < a.number;
        case SortColumn::Author:
            return b.author < a.author;
        case SortColumn::DownloadDate:
            return b.downloaddate < a.downloaddate;
    }
    return false;
}

// Place i is compared with each later place and exchanged at once, so after its pass it holds the
// least key left, or the greatest when descending. An exchange can carry a record past its equals:
// volumes A2, B2, C1 ascending exchange A with C and end as C, B, A.
void LiteralExchangeSort(std::vector<BookRecord>& list, SortColumn column, bool ascending) {
    for (std::size_t i = 0; i < list.size(); ++i)
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            // Descending swaps the arguments instead of negating the result; a negated test would
            // also exchange equal keys and give another order.
            const bool exchange = ascending ? Greater(list[i], list[j], column)
                                            : Greater(list[j], list[i], column);
            if (exchange) ExchangeEntries(list[i], list[j]);
        }
}

TEST(SortBooks, EqualKeysEndAsTheExchangeSortLeavesThem) {
    // Few distinct keys, so that most records share theirs with others.
    const std::u16string texts[] = {u"", u"a", u"b", u"ab", u"B", u"あ", u"ａ", u"a "};
    const int numbers[] = {-3, 0, 1, 1, 2, 7};
    // A fixed seed, and plain remainders instead of library distributions, give the same lists on
    // each run and platform, so a failing round can be repeated.
    std::mt19937 random(20200717);
    int lists = 0;
    for (int round = 0; round < 300; ++round) {
        // The last rounds long enough for a key to have dozens of records between others.
        const int size = static_cast<int>(random() % (round < 280 ? 70 : 600));
        std::vector<BookRecord> literal;
        for (int k = 0; k < size; ++k) {
            // The letter and the following character together make the ID unique: k = 0 gives BA0,
            // k = 27 gives BB1. Unique IDs are what makes the order among equal keys visible.
            BookRecord record = Book(u"B" + std::u16string(1, char16_t(u'A' + k % 26)) +
                                     std::u16string(1, char16_t(u'0' + k / 26)));
            record.title = texts[random() % std::size(texts)];
            record.author = texts[random() % 3];  // three keys only
            record.downloaddate = texts[random() % std::size(texts)];
            record.number = numbers[random() % std::size(numbers)];
            literal.push_back(record);
        }
        BookRecords list(literal.begin(), literal.end());
        // A few sorts in a row, so that sorted and reverse-sorted lists are sorted as well.
        for (int sort = 0; sort < 4; ++sort) {
            // The cast relies on the columns having the values 1 to 4.
            const auto column = static_cast<SortColumn>(1 + random() % 4);
            const bool ascending = random() % 2 == 0;
            LiteralExchangeSort(literal, column, ascending);
            SortBooks(list, column, ascending);
            // Copied because Ids takes a BookRecords. Both literal and list carry over into the
            // next sort, so they must agree here; the assertion ends the test at the first
            // difference.
            const BookRecords expected(literal.begin(), literal.end());
            ASSERT_EQ(Ids(list), Ids(expected))
                << "round " << round << ", sort " << sort << ", column "
                << static_cast<int>(column) << (ascending ? " ascending" : " descending");
            ++lists;
        }
    }
    // 300 rounds of 4 sorts; guards against the loops being cut short unnoticed.
    EXPECT_EQ(lists, 1200);
}

TEST(SortBooks, EveryShortListOfFewVolumesEndsAsTheExchangeSortLeavesIt) {
    // Every list of up to 8 books over 3 volumes, both ways: each way equal keys can stand
    // among smaller ones, wrapped round by more of them than there are equal keys.
    int lists = 0;
    for (int size = 0; size <= 8; ++size) {
        // Becomes 3 to the power of size, the number of ways to give that many books one of three
        // volumes; size 0 leaves 1, the empty list.
        int count = 1;
        for (int k = 0; k < size; ++k) count *= 3;
        for (int code = 0; code < count; ++code)
            for (const bool ascending : {true, false}) {
                std::vector<BookRecord> literal;
                // Reads code as base-3 digits, lowest first, one volume per book: code 5 with size
                // 3 gives volumes 2, 1, 0 for A, B, C.
                for (int k = 0, rest = code; k < size; ++k, rest /= 3)
                    literal.push_back(Book(std::u16string(1, char16_t(u'A' + k)), u"", rest % 3));
                BookRecords list(literal.begin(), literal.end());
                LiteralExchangeSort(literal, SortColumn::Number, ascending);
                SortBooks(list, SortColumn::Number, ascending);
                const BookRecords expected(literal.begin(), literal.end());
                ASSERT_EQ(Ids(list), Ids(expected)) << "list " << code << " of " << size
                                                    << (ascending ? " ascending" : " descending");
                ++lists;
            }
    }
    // 1 + 3 + 9 + ... + 6561 = 9841 lists, each sorted in both directions.
    EXPECT_EQ(lists, 2 * 9841);
}

struct SortCase {
    const char* name;
    std::vector<BookRecord> books;
    SortColumn column;
    bool ascending;
    std::vector<std::u16string> expected;
};

void PrintTo(const SortCase& c, std::ostream* out) { *out << c.name; }

class SortCaseTest : public testing::TestWithParam<SortCase> {};

TEST_P(SortCaseTest, GivesTheOrder) {
    BookRecords list(GetParam().books.begin(), GetParam().books.end());
    SortBooks(list, GetParam().column, GetParam().ascending);
    EXPECT_EQ(Ids(list), GetParam().expected);
}

BookRecord Dated(std::u16string id, std::u16string date) {
    BookRecord record = Book(std::move(id));
    record.downloaddate = std::move(date);
    return record;
}

// CapitalsBeforeSmallLetters follows code units: Z (U+005A) comes before a (U+0061), "a" before
// the longer "apple", and the full-width ａ (U+FF41) last. DatesAsText compares characters, not
// time: after "2020/" the 1 of October's 10 is less than the 7 of July, and on the same day
// "10:00:00" comes before "9:00:00".
INSTANTIATE_TEST_SUITE_P(
    Cases, SortCaseTest,
    testing::Values(
        SortCase{"EqualVolumesChangePlacesAscending",
                 {Book(u"A", u"", 2), Book(u"B", u"", 2), Book(u"C", u"", 1)},
                 SortColumn::Number, true, {u"C", u"B", u"A"}},
        SortCase{"EqualVolumesChangePlacesDescending",
                 {Book(u"A", u"", 1), Book(u"B", u"", 1), Book(u"C", u"", 2)},
                 SortColumn::Number, false, {u"C", u"B", u"A"}},
        SortCase{"NegativeVolumesFirst",
                 {Book(u"A", u"", 3), Book(u"B", u"", -1), Book(u"C", u"", 0)},
                 SortColumn::Number, true, {u"B", u"C", u"A"}},
        SortCase{"CapitalsBeforeSmallLetters",
                 {Book(u"A", u"apple"), Book(u"B", u"Zebra"), Book(u"C", u"ａ"), Book(u"D", u"a")},
                 SortColumn::Title, true, {u"B", u"D", u"A", u"C"}},
        SortCase{"ShorterFirstWhenOneBeginsTheOther",
                 {Book(u"A", u"abc"), Book(u"B", u"ab"), Book(u"C", u"")},
                 SortColumn::Title, true, {u"C", u"B", u"A"}},
        SortCase{"DatesAsText",
                 {Dated(u"A", u"2020/7/16 9:00:00"), Dated(u"B", u"2020/10/1 8:00:00"),
                  Dated(u"C", u"2020/7/16 10:00:00")},
                 SortColumn::DownloadDate, true, {u"B", u"C", u"A"}}));

TEST(SortBooks, EveryFieldStaysWithItsBook) {
    BookRecords list{Book(u"A", u"b"), Book(u"B", u"a")};
    list.front().comment = u"一行目\r\n二行目";
    list.front().cover = 7;
    list.front().isnew = 1;
    SortBooks(list, SortColumn::Title, true);
    EXPECT_EQ(list.back().ID, u"A");
    EXPECT_EQ(list.back().comment, u"一行目\r\n二行目");
    EXPECT_EQ(list.back().cover, 7);
    EXPECT_EQ(list.back().isnew, 1);
    // B never had a cover set, so 0 here shows that A's values were not left behind at the front.
    EXPECT_EQ(list.front().cover, 0);
}

TEST(SortBooks, BooksWithoutDataTakePart) {
    BookRecords list{Book(u"A", u"c"), Book(u"B", u"a"), Book(u"C", u"b")};
    // Neither data nor a catalogue note, so A has no row, yet its title "c" still sends it to the
    // end.
    list.front().getted = 0;
    SortBooks(list, SortColumn::Title, true);
    EXPECT_EQ(Ids(list), (std::vector<std::u16string>{u"B", u"C", u"A"}));
}

}  // namespace
