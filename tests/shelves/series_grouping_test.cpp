/*
 * Checks how books are gathered into series and what a series row then shows. GroupBySeries puts
 * books with the same key, made from title and author, into one SeriesGroup; the remaining
 * functions read that group to give the volumes held and missing, the author, the newest date and
 * the new mark. Groups hold pointers to book records, so each test keeps its list alive while it
 * uses the groups. The expected texts cover both the order of the groups and the order of the
 * books inside them.
 */
#include "shelves/series_grouping.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "library/text.h"
#include "shelves/column_sort.h"

namespace {

// A book whose data are in memory.
BookRecord Book(const std::u16string& id, const std::u16string& title, const std::u16string& author,
                std::int32_t number) {
    BookRecord book;
    book.ID = id;
    book.title = title;
    book.author = author;
    book.number = number;
    book.getted = 1;
    return book;
}

// A book the reading app's catalogue describes and the store has not yet.
BookRecord CatalogueBook(const std::u16string& id, const std::u16string& title,
                         const std::u16string& author) {
    // getted stays 0 and the title field stays empty: title and author are found in the note
    // alone, which is what sets this book apart from one made by Book.
    BookRecord book;
    book.ID = id;
    book.catalogue =
        std::make_shared<const CatalogueNote>(CatalogueNote{title, {}, author, {}, {}});
    return book;
}

// The groups as the IDs of their books, groups separated by "|".
std::u16string Grouped(const BookRecords& books) {
    std::u16string text;
    for (const SeriesGroup& group : GroupBySeries(books)) {
        if (!text.empty()) text += u"|";
        // Books are appended in the group's own order, so the text checks volume order as well as
        // membership. One-letter IDs keep it unambiguous.
        for (const BookRecord* book : group.books) text += book->ID;
    }
    return text;
}

struct GroupingCase {
    const char* name;
    BookRecords books;
    std::u16string groups;
};

TEST(SeriesGrouping, GathersBooksOfOneTitleAndAuthor) {
    BookRecord withoutRow;
    withoutRow.ID = u"N";
    BookRecord catalogueWithTitle = CatalogueBook(u"C", u"X 2", u"山田太郎");
    catalogueWithTitle.title = u"X";  // a title field does not make data
    BookRecord emptyTitle = Book(u"E", u"", u"山田太郎", 1);
    // The note's title does not stand in for the empty one: E has data, so it is expected alone,
    // as a book without a series title.
    emptyTitle.catalogue =
        std::make_shared<const CatalogueNote>(CatalogueNote{u"X 1", {}, {}, {}, {}});

    // The author counts by its first name, up to a comma or 、, so 佐藤花子, 山田太郎 stays apart from the
    // books led by 山田太郎. Blanks and width are ignored in authors: ｱｶﾞﾂﾏ equals アガツマ, while アカツマ,
    // without the voicing mark, does not. Titles are matched more strictly: X&amp;Y becomes X&Y
    // and the ends are trimmed, but x&y and the full-width Ｘ&Y stay separate.
    const std::vector<GroupingCase> cases = {
        {"two series of one title by different authors",
         {Book(u"A", u"X", u"山田太郎", 1), Book(u"B", u"X", u"佐藤花子", 1),
          Book(u"C", u"X", u"山田太郎", 2), Book(u"D", u"X", u"佐藤花子", 2)},
         u"AC|BD"},
        {"a second author on some volumes",
         {Book(u"A", u"X", u"山田太郎, 佐藤花子", 1), Book(u"B", u"X", u"山田太郎", 2),
          Book(u"C", u"X", u"山田太郎、佐藤花子", 3), Book(u"D", u"X", u"佐藤花子, 山田太郎", 4)},
         u"ABC|D"},
        {"author differing by blanks and width",
         {Book(u"A", u"X", u"山田　太郎", 1), Book(u"B", u"X", u"山田 太郎", 2),
          Book(u"C", u"X", u"山田太郎", 3), Book(u"D", u"Y", u"ＡＢＣ", 1),
          Book(u"E", u"Y", u"ABC", 2), Book(u"F", u"Z", u"ｱｶﾞﾂﾏ", 1),
          Book(u"G", u"Z", u"アガツマ", 2), Book(u"H", u"Z", u"アカツマ", 3)},
         u"ABC|DE|FG|H"},
        {"title as shown: references decoded, ends trimmed",
         {Book(u"A", u" X&amp;Y\t", u"山田太郎", 1), Book(u"B", u"X&Y", u"山田太郎", 2),
          Book(u"C", u"x&y", u"山田太郎", 3), Book(u"D", u"Ｘ&Y", u"山田太郎", 4)},
         u"AB|C|D"},
        {"volume 0 and volumes in volume order",
         {Book(u"A", u"X", u"山田太郎", 2), Book(u"B", u"X", u"山田太郎", 0),
          Book(u"C", u"X", u"山田太郎", 1)},
         u"BCA"},
        {"the same volume twice: both kept, in list order",
         {Book(u"A", u"X", u"山田太郎", 3), Book(u"B", u"X", u"山田太郎", 1),
          Book(u"C", u"X", u"山田太郎", 3)},
         u"BAC"},
        {"catalogue books stay alone",
         {Book(u"A", u"X", u"山田太郎", 1), CatalogueBook(u"B", u"X 2", u"山田太郎"),
          catalogueWithTitle, CatalogueBook(u"D", u"X 2", u"山田太郎"),
          Book(u"F", u"X", u"山田太郎", 3)},
         u"AF|B|C|D"},
        {"books without a row are left out, without a series title alone",
         {withoutRow, emptyTitle, Book(u"F", u"", u"山田太郎", 2),
          Book(u"G", u" ", u"山田太郎", 3)},
         u"E|F|G"},
        {"a hand-edited title leaves the series",
         {Book(u"A", u"X", u"山田太郎", 1), Book(u"B", u"X 外伝", u"山田太郎", 2),
          Book(u"C", u"X", u"山田太郎", 3)},
         u"AC|B"},
        {"groups in the order of their first book",
         {Book(u"A", u"Y", u"山田太郎", 5), Book(u"B", u"X", u"山田太郎", 1),
          Book(u"C", u"Y", u"山田太郎", 4), Book(u"D", u"Z", u"山田太郎", 1),
          Book(u"E", u"X", u"山田太郎", 2)},
         u"CA|BE|D"},
    };
    for (const GroupingCase& c : cases) {
        // All cases share one test, so the name is added to failure messages to tell them apart.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Grouped(c.books), c.groups);
    }
}

TEST(SeriesGrouping, KeyIsWhatTheGroupsShare) {
    // A catalogue book has no key at all, which is why two with the same title and author are not
    // joined.
    EXPECT_FALSE(SeriesKeyOf(CatalogueBook(u"A", u"X 1", u"山田太郎")).has_value());
    const std::optional<SeriesKey> key =
        SeriesKeyOf(Book(u"A", u" X&amp;Y ", u"山田　太郎, 佐藤", 1));
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->title, u"X&Y");

    BookRecords books = {Book(u"A", u" X&amp;Y ", u"山田　太郎, 佐藤", 1),
                         Book(u"B", u"X&Y", u"山田太郎", 2)};
    const std::vector<SeriesGroup> groups = GroupBySeries(books);
    ASSERT_EQ(groups.size(), 1u);
    // The two books differ in title and author as written, yet share this key. The author half is
    // checked through this equality and not as text.
    EXPECT_EQ(groups[0].key, *key);
    EXPECT_TRUE(groups[0].IsSeries());
}

// One series holding the volumes, in the order given.
struct Series {
    BookRecords books;
    SeriesGroup group;
    // Expects the volumes to form one group. A constructor cannot use ASSERT_EQ, which returns
    // from the function with a value of type void, so EXPECT_EQ reports a wrong count and at(0)
    // throws if there is no group.
    explicit Series(const std::vector<std::int32_t>& volumes) {
        for (std::int32_t volume : volumes) {
            books.push_back(Book(IntToText(volume), u"X", u"山田太郎", volume));
        }
        std::vector<SeriesGroup> groups = GroupBySeries(books);
        EXPECT_EQ(groups.size(), 1u);
        // The group points to book records, so the list is kept beside it in the same object and
        // lives as long.
        group = groups.at(0);
    }
};

struct VolumesCase {
    const char* name;
    std::vector<std::int32_t> volumes;
    std::u16string held;
    std::u16string missingCount;
    std::u16string missing;
};

TEST(SeriesVolumes, HeldAsRangesAndMissingInFull) {
    // Gaps are counted from volume 1 up to the greatest held, and volume 0 is never missing. In
    // "several gaps" 6, 8 and 13–19 make 1 + 1 + 7 = 9, with 11 held. The last case ends at the
    // greatest 32-bit signed value, where one more would overflow; its gap of 2 to 2147483646 has
    // 2147483645 volumes.
    const std::vector<VolumesCase> cases = {
        {"1..n", {1, 2, 3, 4, 5}, u"1–5 (5冊)", u"", u""},
        {"a gap at the start", {5, 3, 4}, u"3–5 (3冊)", u"欠け 2冊", u"欠け 2冊: 1–2"},
        {"several gaps",
         {1, 2, 3, 4, 5, 7, 9, 10, 11, 12, 20},
         u"1–5, 7, 9–12, 20 (11冊)",
         u"欠け 9冊",
         u"欠け 9冊: 6, 8, 13–19"},
        {"volume 0 shown, filling no gap", {0, 2, 3}, u"0, 2–3 (3冊)", u"欠け 1冊", u"欠け 1冊: 1"},
        {"volume 0 next to 1", {1, 0, 2, 5}, u"0–2, 5 (4冊)", u"欠け 2冊", u"欠け 2冊: 3–4"},
        {"volume 0 alone", {0}, u"0 (1冊)", u"", u""},
        {"duplicates held once", {2, 2, 1, 3, 3}, u"1–3 (3冊)", u"", u""},
        {"one volume", {4}, u"4 (1冊)", u"欠け 3冊", u"欠け 3冊: 1–3"},
        {"the greatest volume number",
         {1, 2147483647},
         u"1, 2147483647 (2冊)",
         u"欠け 2147483645冊",
         u"欠け 2147483645冊: 2–2147483646"},
    };
    for (const VolumesCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Series series(c.volumes);
        EXPECT_EQ(HeldVolumesText(series.group), c.held);
        EXPECT_EQ(MissingCountText(series.group), c.missingCount);
        EXPECT_EQ(MissingVolumesText(series.group), c.missing);
    }
}

TEST(SeriesRow, AuthorIsTheOneMostVolumesCarry) {
    // All three share a first author and so one group; the text with two names occurs once, the
    // plain one twice, and the plain one wins.
    BookRecords most = {Book(u"A", u"X", u"山田太郎, 佐藤花子", 1),
                        Book(u"B", u"X", u"山田太郎", 2), Book(u"C", u"X", u"山田太郎", 3)};
    EXPECT_EQ(SeriesAuthor(GroupBySeries(most).at(0)), u"山田太郎");

    // Two each: the author of the earliest volume, whatever the list's order; not the first
    // to reach two (volume 3), nor the last.
    BookRecords tie = {
        Book(u"B", u"X", u"山田太郎, 佐藤花子", 2), Book(u"F", u"X", u"山田　太郎", 6),
        Book(u"A", u"X", u"山田太郎", 1),           Book(u"C", u"X", u"山田太郎, 佐藤花子", 3),
        Book(u"D", u"X", u"山田太郎", 4),           Book(u"E", u"X", u"山田　太郎", 5)};
    EXPECT_EQ(SeriesAuthor(GroupBySeries(tie).at(0)), u"山田太郎");
}

TEST(SeriesRow, NewestDateIsTheFirstOfTheListSortedNewestFirst) {
    BookRecords books = {Book(u"A", u"X", u"山田太郎", 1), Book(u"B", u"X", u"山田太郎", 2),
                         Book(u"C", u"X", u"山田太郎", 3), Book(u"D", u"X", u"山田太郎", 4)};
    // Compared as text, "2020/7/16 8:05:09" is the greatest: 7 is above the 1 of "10/1", and 8
    // above the 1 of "10:00:00". The empty date comes last when sorting newest first.
    const std::u16string dates[] = {u"2020/10/1 0:00:00", u"2020/7/16 8:05:09", u"",
                                    u"2020/7/16 10:00:00"};
    int k = 0;
    for (BookRecord& book : books) book.downloaddate = dates[k++];
    // Kept as a string of its own before the list is sorted, because sorting can change which book
    // the group's pointers lead to.
    const std::u16string newest = NewestDownloadDate(GroupBySeries(books).at(0));

    SortBooks(books, SortColumn::DownloadDate, false);
    EXPECT_EQ(newest, books.front().downloaddate);
}

TEST(SeriesRow, NewWhenAnyBookIsNew) {
    BookRecords books = {Book(u"A", u"X", u"山田太郎", 1), Book(u"B", u"X", u"山田太郎", 2)};
    EXPECT_FALSE(HasNewBook(GroupBySeries(books).at(0)));
    // Set on the last volume, so looking at the first book alone would not be enough.
    books.back().isnew = 1;
    EXPECT_TRUE(HasNewBook(GroupBySeries(books).at(0)));
}

}  // namespace
