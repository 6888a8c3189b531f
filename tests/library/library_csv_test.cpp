#include "library/library_csv.h"

#include <gtest/gtest.h>

#include <string>

namespace {

BookRecord Fetched(const std::u16string& id, const std::u16string& title) {
    BookRecord book;
    book.ID = id;
    book.title = title;
    book.getted = 1;
    return book;
}

const std::string kHeader =
    "\xEF\xBB\xBF"
    "ID,タイトル,巻,著者,ダウンロード日付,コメント,本棚,本棚での位置,見出し\r\n";

// One book's fields as they come out: quoted only where a reader needs it, formulas kept
// as text.
TEST(LibraryCsvTest, FieldsAreQuotedOnlyWhereNeededAndFormulasStayText) {
    const struct {
        const char16_t* title;
        const char* field;
    } cases[] = {
        {u"猫の本", "猫の本"},
        {u"a,b", "\"a,b\""},
        {u"say \"hi\"", "\"say \"\"hi\"\"\""},
        {u"one\r\ntwo", "\"one\r\ntwo\""},
        {u"Q&amp;A &#x3042;", "Q&A あ"},
        {u"&amp broken", "&amp broken"},
        {u"=SUM(A1)", "'=SUM(A1)"},
        {u"+1", "'+1"},
        {u"-1", "'-1"},
        {u"@cmd", "'@cmd"},
        {u"\tx", "'\tx"},
        {u"\rx", "\"'\rx\""},
        {u"&#61;1+1", "'=1+1"},  // decoded first: what the cell shows is what counts
        {u" =1", " =1"},
        {u"", ""},
    };
    for (const auto& c : cases) {
        BookRecords all{Fetched(u"B000000001", c.title)};
        all.back().number = -2;  // a number is never taken for a formula
        EXPECT_EQ(LibraryCsv(all, {}), kHeader + "B000000001," + c.field + ",-2,,,,,,\r\n")
            << c.field;
    }
}

// A zero unit in a field does not end the file there.
TEST(LibraryCsvTest, ZeroUnitInAFieldLosesNothingAfterIt) {
    BookRecords all{Fetched(u"B000000001", std::u16string(u"a\0b", 3)),
                    Fetched(u"B000000002", u"c")};
    EXPECT_EQ(LibraryCsv(all, {}), kHeader +
                                       "B000000001,a\xEF\xBF\xBD"
                                       "b,1,,,,,,\r\n" +
                                       "B000000002,c,1,,,,,,\r\n");
}

TEST(LibraryCsvTest, AllTabRowsThenEveryShelfCopyWithItsPlace) {
    BookRecords all{Fetched(u"B000000001", u"一"), Fetched(u"B000000002", u"二")};
    all.back().author = u"著者";
    all.back().downloaddate = u"2020/7/16 8:05:09";
    all.back().comment = u"c";
    all.back().headline = u"見出し | 本";
    all.push_back(BookRecord{});  // not fetched, not in the catalogue: no row
    all.back().ID = u"B000000003";
    all.push_back(BookRecord{});  // not fetched, shown from the catalogue
    all.back().ID = u"B000000004";
    all.back().catalogue =
        std::make_shared<CatalogueNote>(CatalogueNote{u"目録の題", u"", u"目録の著者", u"", u""});
    ShelfRecords shelves{ShelfRecord{u"棚A", {all.front(), all.back()}, 0},
                         ShelfRecord{u"空", {}, 0}, ShelfRecord{u"棚,B", {all.front()}, 0}};

    EXPECT_EQ(LibraryCsv(all, shelves),
              kHeader +
                  "B000000001,一,1,,,,,,\r\n"
                  "B000000002,二,1,著者,2020/7/16 8:05:09,c,,,見出し | 本\r\n"
                  "B000000004,目録の題,1,目録の著者,,,,,\r\n"
                  "B000000001,一,1,,,,棚A,1,\r\n"
                  "B000000004,目録の題,1,目録の著者,,,棚A,2,\r\n"
                  "B000000001,一,1,,,,\"棚,B\",1,\r\n");
    EXPECT_EQ(LibraryCsv({}, {}), kHeader);
}

}  // namespace
