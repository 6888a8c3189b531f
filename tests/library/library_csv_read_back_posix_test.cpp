// The export read back by a CSV reader of another program (Python's csv module).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "library/library_csv.h"
#include "test_files.h"
#include "tests/support/file_bytes.h"

namespace {

// A JSON string of text, every unit above ASCII as \uXXXX.
std::string Json(const std::u16string& text) {
    std::string json = "\"";
    for (char16_t unit : text) {
        // Quotes, backslashes and control characters cannot stand bare in a JSON string. With the
        // rest escaped too, the output is pure ASCII and reads the same in whatever encoding a
        // reader assumes.
        if (unit >= 0x20 && unit < 0x7F && unit != u'"' && unit != u'\\') {
            json += static_cast<char>(unit);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(unit));
            json += escaped;
        }
    }
    return json + "\"";
}

std::string JsonRow(const std::vector<std::u16string>& fields) {
    std::string row = "[";
    // The row is longer than its opening bracket once a field is in, so a comma goes before each
    // field but the first.
    for (const std::u16string& field : fields) row += (row.size() > 1 ? "," : "") + Json(field);
    return row + "]";
}

class LibraryCsvReadBackTest : public TempFolderTest {};

// One table of cases feeds both the library and the rows expected from it. Both go to files, and
// the script given their two paths answers with its exit status.
TEST_F(LibraryCsvReadBackTest, APythonReaderGetsTheLibraryBack) {
    // Title and comment as stored and as read back; each book's heading is "本 | " + title.
    const struct {
        const char16_t* title;
        const char16_t* comment;
        const char16_t* readTitle;
        const char16_t* readComment;
        // A heading starts with 本 whatever the title is, so it never gets the apostrophe that
        // keeps formulas as text. Its entities are decoded as in the title.
        const char16_t* readHeading;
    } cases[] = {
        {u"吾輩は猫である", u"一行目\r\n二行目\r\n", u"吾輩は猫である", u"一行目\r\n二行目\r\n",
         u"本 | 吾輩は猫である"},
        {u"Q&amp;A で学ぶ", u"\"引用\", そして \"\"二重\"\"", u"Q&A で学ぶ",
         u"\"引用\", そして \"\"二重\"\"", u"本 | Q&A で学ぶ"},
        {u"a,b,,c", u",", u"a,b,,c", u",", u"本 | a,b,,c"},
        {u"=HYPERLINK(\"x\")", u"-2+3", u"'=HYPERLINK(\"x\")", u"'-2+3", u"本 | =HYPERLINK(\"x\")"},
        {u"@SUM(1)", u"\r\n=1", u"'@SUM(1)", u"'\r\n=1", u"本 | @SUM(1)"},
        {u"&#x1F431; &quot;", u"&amp &unknown; &#xZZ;", u"\U0001F431 \"", u"&amp &unknown; &#xZZ;",
         u"本 | \U0001F431 \""},
        {u"", u"", u"", u"", u"本 | "},
    };
    // The quotes and the comma make the shelf column need quoting as well.
    const std::u16string shelfName = u"棚 \"一\", 二";
    BookRecords all;
    ShelfRecords shelves{ShelfRecord{shelfName, {}, 0}};
    // The outer bracket opened here is closed only after the shelf rows. The header counts as the
    // first row.
    std::string expected = "[" + JsonRow({u"ID", u"タイトル", u"巻", u"著者", u"ダウンロード日付",
                                          u"コメント", u"本棚", u"本棚での位置", u"見出し"});
    // Gathered apart, because the export lists the rows of all books before the copies on shelves.
    std::string shelfRows;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const auto& c = cases[k];
        BookRecord book;
        // A single digit is added, so this gives distinct digits for at most ten cases.
        book.ID = u"B00000000" + std::u16string(1, static_cast<char16_t>(u'0' + k));
        book.title = c.title;
        book.comment = c.comment;
        // Starts at -1: a negative volume must come back as a plain number, without the apostrophe
        // that a title such as "-1" gets.
        book.number = static_cast<std::int32_t>(k) - 1;
        book.author = u"著者 & 訳者";
        book.downloaddate = u"2020/7/16 8:05:09";
        book.headline = u"本 | " + std::u16string(c.title);
        // A book that is neither fetched nor in the catalogue gets no row at all.
        book.getted = 1;
        all.push_back(book);
        shelves.front().books.push_back(book);
        const std::u16string volume = IntToText(book.number);
        // Places on a shelf count from 1, so the case at index 0 is at position 1.
        const std::u16string position = IntToText(static_cast<std::int32_t>(k) + 1);
        expected += "," + JsonRow({book.ID, c.readTitle, volume, book.author, book.downloaddate,
                                   c.readComment, u"", u"", c.readHeading});
        shelfRows += "," + JsonRow({book.ID, c.readTitle, volume, book.author, book.downloaddate,
                                    c.readComment, shelfName, position, c.readHeading});
    }
    expected += shelfRows + "]";

    const std::filesystem::path csvFile = folder / "本棚.csv";
    const std::filesystem::path expectedFile = folder / "expected.json";
    WriteBytes(csvFile, LibraryCsv(all, shelves));
    WriteBytes(expectedFile, expected);
    const std::string command = std::string("python3 '") + TOMESHEL_CSV_READ_BACK + "' '" +
                                csvFile.string() + "' '" + expectedFile.string() + "'";
    // Anything but 0 fails the test, including a shell that finds no python3. The command is
    // printed so that it can be run by hand.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace
