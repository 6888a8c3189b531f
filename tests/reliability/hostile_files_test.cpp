// Files the program did not write, or that something mangled: every reader takes what it can,
// never crashes and never stops the rest of the file from loading.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "fetch/book_data_file.h"
#include "fetch/product_page_parser.h"
#include "fetch/store_hosts.h"
#include "library/paths.h"
#include "library/shelf_data_file.h"
#include "tests/library/test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Counts the tabs the loader announces, so that they can be compared with the shelves it returns.
class CountingSink : public ShelfLoadSink {
public:
    void AddShelfTab(const std::u16string&) override { ++tabs; }
    ImageHandle CoverFor(const std::u16string&) override { return 0; }
    int tabs = 0;
};

std::u16string Line(const std::u16string& key, const std::u16string& value) {
    return key + u" = " + value + u"\r\n";
}

// One shelf holding one book; the blank line closes the record, so results can be strung together
// into a longer file.
std::u16string Shelf(const std::u16string& name, const std::u16string& id) {
    return Line(u"shelf.name", name) + Line(u"list.ID", id) + Line(u"list.title", u"題") + u"\r\n";
}

// The fixed seed makes the same bytes on each run, so a failure can be repeated.
std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
    return bytes;
}

using HostileShelfFileTest = TempFolderTest;

TEST_F(HostileShelfFileTest, ReaderTakesWhatItCan) {
    std::u16string manyShelves;
    for (int i = 0; i < 2000; ++i) manyShelves += Shelf(u"本棚" + IntToText(i), u"B000000001");
    std::u16string oneBookEverywhere;
    for (int i = 0; i < 500; ++i) oneBookEverywhere += Shelf(IntToText(i), u"B000000042");

    // A row with 0 shelves only has its tab count compared with the shelves read. In the row that
    // puts random bytes before a shelf, the noise has an even length (65,536) and is followed by a
    // UTF-16LE line end, so the shelf's units stay aligned and its header starts a line of its
    // own.
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t shelves;  // shelves read
        std::size_t lastShelfBooks;
    } cases[] = {
        {"line of 10 million characters, then a shelf",
         Utf16Le(Line(u"shelf.name", std::u16string(10'000'000, u'長')) + Shelf(u"後", u"B1")), 2, 1},
        {"odd number of bytes", Utf16Le(Shelf(u"A", u"B1")) + "\x41", 1, 1},
        {"random bytes", RandomBytes(1 << 20, 7), 0, 0},
        {"random bytes, then a shelf", RandomBytes(1 << 16, 8) + "\r\0\n\0"s + Utf16Le(Shelf(u"A", u"B1")),
         1, 1},
        {"2,000 shelves", Utf16Le(manyShelves), 2000, 1},
        {"one book on 500 shelves", Utf16Le(oneBookEverywhere), 500, 1},
        {"UTF-8 instead of UTF-16", Utf8(Shelf(u"A", u"B1")), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder / "tomeshel.dat", c.bytes);
        ShelfRecords shelves;
        CountingSink sink;
        EXPECT_TRUE(LoadShelfData(Text("tomeshel.dat"), shelves, sink));
        if (c.shelves == 0) {
            // Random bytes may by chance hold a shelf header; nothing else is required of them.
            EXPECT_EQ(static_cast<std::size_t>(sink.tabs), shelves.size());
            // There may be no shelf at all here, and back() on an empty vector is undefined.
            continue;
        }
        EXPECT_EQ(shelves.size(), c.shelves);
        EXPECT_EQ(sink.tabs, static_cast<int>(c.shelves));
        // In the long-line row the first shelf has only its huge name; the one book belongs to the
        // shelf after it, which shows that reading went on.
        EXPECT_EQ(shelves.back().books.size(), c.lastShelfBooks);
    }
}

using HostileBookFileTest = TempFolderTest;

TEST_F(HostileBookFileTest, DataFileOfFiveMegabytesIsRead) {
    // The override is global, so it is taken back at the end of the test.
    OverrideProgramFolder(TextFromPath(folder));
    fs::create_directories(folder / "data" / "B000000001");
    const std::string comment(5 << 20, 'c');
    std::string noise = RandomBytes(1000, 3);  // not a zero byte among it: that ends the text
    std::replace(noise.begin(), noise.end(), '\0', ' ');
    WriteBytes(folder / "data" / "B000000001" / "data.txt",
               "title = 大きな本\r\n" + noise + "\r\ncomment = " + comment + "\r\n");
    BookRecord record;
    // The ID must be set before the read, as it names the folder below data that holds the file.
    record.ID = u"B000000001";
    EXPECT_TRUE(ReadBookDataFileIfPresent(record));
    EXPECT_EQ(record.title, u"大きな本");
    // The comment is plain ASCII, so its 5,242,880 bytes become as many UTF-16 units and the sizes
    // can be compared directly.
    EXPECT_EQ(record.comment.size(), comment.size());
    OverrideProgramFolder(u"");
}

TEST(HostilePageTest, PageOfOneMebibyteOfMarkersIsParsed) {
    ImageHost = u"m.media-amazon.com";
    const std::u16string markers[] = {u"<title>", u" | ", u"</title>", u"?ref_=series_rw_dp_labf'>",
                                      u"</a>", u"冊) の<b>", u"冊目</b>", u"<img alt=\"[",
                                      u"https://m.media-amazon.com", u".jpg\""};
    std::u16string page = u"<html>";
    // The size is counted in UTF-16 units and tested before each append, so the page ends at or
    // just past 1,048,576 units, possibly partway through the ten markers.
    for (std::size_t i = 0; page.size() < (1 << 20); ++i) page += markers[i % std::size(markers)];
    BookRecord record;
    ParseProductPage(page, record);
    // The first title element encloses just the second marker. No marker contains a digit, hence
    // the volume number 0, and the image address is the host marker joined directly to the ".jpg"
    // one.
    EXPECT_EQ(record.headline, u" | ");
    EXPECT_EQ(record.number, 0);
    EXPECT_EQ(record.thumburl, u"https://m.media-amazon.com.jpg");
}

}  // namespace
