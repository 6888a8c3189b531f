/*
 * Tests the writing, reading and stamping of a book's data.txt inside a program folder made for
 * each test under the system's temporary directory. The fixture points the program folder there
 * before the test body runs and ends that afterwards. Round trips write one record and read into a
 * fresh one, whose preset fields reveal what the reader leaves alone; other tests plant bytes
 * directly and look at what the reader makes of them. A second fixture built on the first runs a
 * table of unsafe IDs and compares the whole folder tree before and after.
 */
#include "fetch/book_data_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <set>
#include <string>

#include "library/paths.h"
#include "library/text.h"
#include "platform/atomic_file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/same_second.h"

namespace fs = std::filesystem;

namespace {

// Every path under root with its content, to see that nothing was touched.
std::set<std::string> Snapshot(const fs::path& root) {
    // Directory iteration promises no order, so the sorted set is what makes two snapshots
    // comparable. Folders are entered by path alone, which means a newly made empty folder shows
    // up too.
    std::set<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string line = entry.path().string();
        if (entry.is_regular_file()) line += " = " + ReadBytes(entry.path());
        entries.insert(line);
    }
    return entries;
}

// A program folder of its own with an empty data folder.
class BookDataFileTest : public testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        // The random number keeps test programs that run at the same time in separate folders.
        root_ = fs::temp_directory_path() / ("tomeshel-bookdata-" + std::to_string(random()));
        fs::create_directories(root_ / "data");
        OverrideProgramFolder(root_.u16string());
    }
    void TearDown() override {
        // The override outlasts the fixture object, so it is replaced before the folder it points
        // to is deleted.
        OverrideProgramFolder(u"");
        fs::remove_all(root_);
    }

    // Spells out the folder layout by hand instead of asking BookDataFilePath, so that a wrong
    // path in the tested code cannot hide behind itself.
    fs::path DataFile(const std::u16string& id) const {
        return root_ / "data" / fs::path(id) / "data.txt";
    }
    // Stores bytes as the data file of id, as another tool would have written it.
    void PlaceDataFile(const std::u16string& id, const std::string& bytes) const {
        // Makes the book's folder as well, so a test that starts from a planted file can write
        // without calling CreateBookFolder.
        fs::create_directories(DataFile(id).parent_path());
        WriteBytes(DataFile(id), bytes);
    }

    fs::path root_;
};

// The comment field mixes three line ends: CR LF and the lone LF each become one br tag, while the
// CR at the very end leaves nothing behind. The fifth line of the file is blank and counts among
// the seven.
TEST_F(BookDataFileTest, WritesTheSevenLinesByteForByte) {
    BookRecord record;
    record.ID = u"B0TEST0001";
    record.headline = u"進撃の巨人 | 諫山創 | Kindle";
    record.title = u"進撃の巨人";
    record.number = -12;
    record.author = u"諫山創";
    record.thumburl = u"https://m.media-amazon.com/images/I/51x.jpg";
    record.comment = u"one\r\ntwo\nthree\r";
    CreateBookFolder(record.ID);

    ASSERT_TRUE(WriteBookDataFile(record));

    EXPECT_EQ(ReadBytes(DataFile(record.ID)),
              "headline = 進撃の巨人 | 諫山創 | Kindle\r\n"
              "title = 進撃の巨人\r\n"
              "number = -12\r\n"
              "author = 諫山創\r\n"
              "\r\n"
              "thumburl = https://m.media-amazon.com/images/I/51x.jpg\r\n"
              "comment = one<br>two<br>three\r\n");
    EXPECT_TRUE(BookDataFileExists(record.ID));
}

// The losses: blanks at the ends of headline and author are cut, a lone LF in the comment comes
// back as CR LF, and a typed br tag cannot be told from a stored line break, so it turns into one.
// The title "x==y" survives because a line is split at its first equals sign. downloaddate is not
// in the file, so the preset "kept" must stay.
TEST_F(BookDataFileTest, RoundTripKeepsFieldsExceptStatedLosses) {
    BookRecord written;
    written.ID = u"B0TEST0002";
    written.headline = u"  a = b | c\t";
    written.title = u"x==y";
    written.number = -3;
    written.author = u"\tAuthor ";
    written.thumburl = u"https://h/i.jpg";
    written.comment = u"line1\nline2\r\n typed <br> here";
    written.downloaddate = u"2024/01/02";
    CreateBookFolder(written.ID);
    ASSERT_TRUE(WriteBookDataFile(written));

    BookRecord read;
    read.ID = written.ID;
    read.downloaddate = u"kept";
    ReadBookDataFile(read);

    EXPECT_EQ(read.headline, u"a = b | c");
    EXPECT_EQ(read.title, u"x==y");
    EXPECT_EQ(read.number, -3);
    EXPECT_EQ(read.author, u"Author");
    EXPECT_EQ(read.thumburl, u"https://h/i.jpg");
    EXPECT_EQ(read.comment, u"line1\r\nline2\r\n typed \r\n here");
    EXPECT_EQ(read.downloaddate, u"kept");
}

// Keys match by case, so "Title" is passed over; of the two title lines the later one wins and
// gives "last" with its tab and blanks cut. The number is read up to the first character that is
// no digit, so "42nd" gives 42. In the author line the second equals sign belongs to the value,
// and that line counts although the file ends without a line break. There is no headline line, so
// the preset headline stays.
TEST_F(BookDataFileTest, ReadsFilesOfOtherWriters) {
    PlaceDataFile(u"B0TEST0003",
                  "comment = a<br>b\n"
                  "junk line without equals sign\n"
                  "number =  42nd\n"
                  "Title = wrong case\n"
                  "title = first\n"
                  "\n"
                  "unknown = ignored\n"
                  "title=\t last \r\n"
                  "author = = starts with equals");
    BookRecord record;
    record.ID = u"B0TEST0003";
    record.headline = u"untouched";
    ReadBookDataFile(record);

    EXPECT_EQ(record.headline, u"untouched");
    EXPECT_EQ(record.title, u"last");
    EXPECT_EQ(record.number, 42);
    EXPECT_EQ(record.author, u"= starts with equals");
    EXPECT_EQ(record.comment, u"a\r\nb");
}

// Left in place, the three bytes of the mark would stick to the first key, and the headline line
// would not be recognised.
TEST_F(BookDataFileTest, ByteOrderMarkOfAnEditorIsSkipped) {
    PlaceDataFile(u"B0TEST0007", "\xEF\xBB\xBFheadline = 見出し\r\ntitle = 題\r\n");
    BookRecord record;
    record.ID = u"B0TEST0007";
    ASSERT_TRUE(ReadBookDataFileIfPresent(record));
    EXPECT_EQ(record.headline, u"見出し");
    EXPECT_EQ(record.title, u"題");
}

// A break written raw would start a line of its own, and a reader would take the "number = 99"
// inside the title for the volume. Inside a field each break becomes one blank, with CR LF
// counting as one break; the break that ends thumburl leaves nothing after reading.
TEST_F(BookDataFileTest, LineBreaksInFieldsStayOnTheirLine) {
    BookRecord written;
    written.ID = u"B0TEST0008";
    written.headline = u"Saga\r\ncomment = injected";
    written.title = u"Saga\nnumber = 99";
    written.author = u"a\rb";
    written.thumburl = u"https://h/i.jpg\n";
    CreateBookFolder(written.ID);
    ASSERT_TRUE(WriteBookDataFile(written));
    const std::string bytes = ReadBytes(DataFile(written.ID));
    // These are the ends of the seven lines themselves; an eighth line feed would mean that a
    // field had broken out of its line.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 7);

    BookRecord read;
    read.ID = written.ID;
    ReadBookDataFile(read);
    EXPECT_EQ(read.headline, u"Saga comment = injected");
    EXPECT_EQ(read.title, u"Saga number = 99");
    // Neither record sets a number, so this is the default and not the 99 from the title.
    EXPECT_EQ(read.number, 1);
    EXPECT_EQ(read.author, u"a b");
    EXPECT_EQ(read.thumburl, u"https://h/i.jpg");
    EXPECT_EQ(read.comment, u"");
}

// A zero unit, which a reader takes for the end of the file, is written as U+FFFD: the lines
// after it stay.
TEST_F(BookDataFileTest, ZeroUnitInAFieldLosesNothingAfterIt) {
    BookRecord written;
    written.ID = u"B0TEST0009";
    // The length is passed because a string built from the bare literal would end at the zero
    // unit.
    written.headline = std::u16string(u"見\0出し", 4);
    written.title = u"題";
    written.comment = std::u16string(u"一\0\n二", 4);
    CreateBookFolder(written.ID);
    ASSERT_TRUE(WriteBookDataFile(written));
    EXPECT_EQ(ReadBytes(DataFile(written.ID)).find('\0'), std::string::npos);

    BookRecord read;
    read.ID = written.ID;
    ReadBookDataFile(read);
    EXPECT_EQ(read.headline, u"見\uFFFD出し");
    EXPECT_EQ(read.title, u"題");
    EXPECT_EQ(read.comment, u"一\uFFFD\r\n二");
}

// The preset values show that the reader does not clear a field for which it finds no line.
TEST_F(BookDataFileTest, MissingOrEmptyFileChangesNothing) {
    PlaceDataFile(u"B0EMPTY000", "");
    for (const std::u16string id : {u"B0MISSING0", u"B0EMPTY000"}) {
        BookRecord record;
        record.ID = id;
        record.title = u"kept";
        record.number = 5;
        ReadBookDataFile(record);
        EXPECT_EQ(record.title, u"kept");
        EXPECT_EQ(record.number, 5);
    }
    EXPECT_FALSE(BookDataFileExists(u"B0MISSING0"));
}

// The update step tests for the file and reads it with one open: a file that is there, even
// empty or a folder, counts as fetched; a missing one does not and changes nothing.
TEST_F(BookDataFileTest, ReadIfPresentTellsFetchedBooksApart) {
    PlaceDataFile(u"B0STORED00", "title = stored\r\nnumber = 7\r\n");
    PlaceDataFile(u"B0EMPTY000", "");
    // Puts a folder where the file belongs: present, yet with nothing to read.
    fs::create_directories(DataFile(u"B0FOLDER00"));
    // Read in more than one piece.
    PlaceDataFile(u"B0LONG0000", "comment = " + std::string(20000, 'x') + "\r\ntitle = last\r\n");
    // The title of B0LONG0000 stands behind more than 20000 bytes of comment, so "last" arrives
    // only when the reader carries on after its first piece and joins the pieces correctly.
    const struct {
        std::u16string id;
        bool present;
        std::u16string title;
    } cases[] = {
        {u"B0STORED00", true, u"stored"},   {u"B0EMPTY000", true, u"kept"},
        {u"B0FOLDER00", true, u"kept"},     {u"B0MISSING0", false, u"kept"},
        {u"../B0STORED00", false, u"kept"}, {u"B0LONG0000", true, u"last"},
    };
    for (const auto& c : cases) {
        // Narrowing unit by unit keeps the text intact here because the IDs of this table are
        // ASCII.
        SCOPED_TRACE(std::string(c.id.begin(), c.id.end()));
        BookRecord record;
        record.ID = c.id;
        record.title = u"kept";
        EXPECT_EQ(ReadBookDataFileIfPresent(record), c.present);
        EXPECT_EQ(record.title, c.title);
        EXPECT_EQ(BookDataFileExists(c.id), c.present);
    }
}

TEST_F(BookDataFileTest, ReplacesOldFileWholeAndLeavesNoTemporary) {
    PlaceDataFile(u"B0TEST0004", std::string(500, 'x'));
    BookRecord record;
    record.ID = u"B0TEST0004";
    record.title = u"new";
    ASSERT_TRUE(WriteBookDataFile(record));

    BookRecord read;
    read.ID = record.ID;
    ReadBookDataFile(read);
    EXPECT_EQ(read.title, u"new");
    // Counting the folder's entries catches a leftover file whatever its name is.
    const fs::directory_iterator folder(DataFile(record.ID).parent_path());
    EXPECT_EQ(std::distance(folder, fs::directory_iterator{}), 1) << "only data.txt may remain";
}

// The start-up check tells a hand edit from the version it read by the stamp alone.
TEST_F(BookDataFileTest, TwoVersionsOfOneSizeWithinASecondHaveDifferentStamps) {
    fs::create_directories(DataFile(u"B000000001").parent_path());
    // Starting at the turn of a second lets both writes fall into the same one, where a time kept
    // in whole seconds could not tell them apart.
    WaitForTheStartOfASecond();
    ASSERT_TRUE(WriteFileAtomically(DataFile(u"B000000001"), "first version"));
    const DataFileStamp first = BookDataFileStamp(u"B000000001");
    ASSERT_TRUE(WriteFileAtomically(DataFile(u"B000000001"), "other version"));
    const DataFileStamp second = BookDataFileStamp(u"B000000001");
    ASSERT_TRUE(first.Known());
    // Both texts are 13 bytes long, so the size cannot be what makes the stamps differ.
    EXPECT_EQ(second.size, first.size);
    EXPECT_NE(second, first);
}

TEST_F(BookDataFileTest, FailedWriteKeepsTheOldFile) {
    PlaceDataFile(u"B0TEST0006", "title = old\r\n");
    BookRecord record;
    record.ID = u"B0TEST0006";
    record.title = u"new";
    {
        // The fault object lives only inside these braces and is gone before the checks below.
        const ScopedWriteFault diskFull(20);
        EXPECT_FALSE(WriteBookDataFile(record));
    }
    EXPECT_EQ(ReadBytes(DataFile(record.ID)), "title = old\r\n");
    const fs::directory_iterator folder(DataFile(record.ID).parent_path());
    EXPECT_EQ(std::distance(folder, fs::directory_iterator{}), 1) << "no temporary file left";
}

// The writer does not make the folder itself: CreateBookFolder has to come first, or the write
// fails and leaves nothing behind.
TEST_F(BookDataFileTest, WriteWithoutBookFolderFails) {
    BookRecord record;
    record.ID = u"B0NOFOLDER";
    EXPECT_FALSE(WriteBookDataFile(record));
    EXPECT_FALSE(fs::exists(DataFile(record.ID).parent_path()));
}

// The texts are compared as paths, element by element, so the kind of separator does not matter on
// a platform that accepts more than one.
TEST_F(BookDataFileTest, PathsOfASafeId) {
    const std::u16string folder = root_.u16string() + u"/data/B0TEST0005";
    EXPECT_EQ(PathFromText(BookFolder(u"B0TEST0005")), fs::path(folder));
    EXPECT_EQ(PathFromText(BookDataFilePath(u"B0TEST0005")), fs::path(folder + u"/data.txt"));
    EXPECT_EQ(PathFromText(PageFilePath(u"B0TEST0005")), fs::path(folder + u"/html.txt"));
}

// IDs that could name a place outside the data folder, or none at all.
struct UnsafeId {
    const char* name;
    std::u16string id;
};
// The names end up in the test names, where GoogleTest takes letters, digits and underscores.
// "Nul" passes its length so that the ID does not end at its first letter.
const UnsafeId UnsafeIds[] = {
    {"Empty", u""},
    {"Dot", u"."},
    {"DotDot", u".."},
    {"Parent", u"../data"},
    {"Slash", u"a/b"},
    {"Absolute", u"/abs"},
    {"Backslash", u"a\\b"},
    {"BackslashParent", u"..\\x"},
    {"Nul", std::u16string(u"a\0b", 3)},
    {"LineFeed", u"a\nb"},
    {"Tab", u"tab\t"},
    {"Delete", u"del\x7f"},
};

// GoogleTest finds this function by the argument's type and prints the short name when a case
// fails, instead of the bytes of the struct.
void PrintTo(const UnsafeId& c, std::ostream* out) { *out << c.name; }

// The folder handling comes from BookDataFileTest and the parameter from WithParamInterface, so
// each ID starts in a fresh tree.
class UnsafeIdTest : public BookDataFileTest, public testing::WithParamInterface<UnsafeId> {};

TEST_P(UnsafeIdTest, TouchesNoFile) {
    const std::u16string id = GetParam().id;
    // Files that a careless path join would read or overwrite.
    WriteBytes(root_ / "data.txt", "title = outside\r\n");
    // Joined without a check, an empty ID, "." and "../data" would all lead to this file, ".." to
    // the one in the folder above, "a/b" to the nested one, and an ID cut at its zero unit to the
    // one of "a".
    WriteBytes(root_ / "data" / "data.txt", "title = data folder\r\n");
    PlaceDataFile(u"a", "title = a\r\n");
    PlaceDataFile(u"a/b", "title = nested\r\n");
    const auto before = Snapshot(root_);

    EXPECT_FALSE(IsSafeBookId(id));
    EXPECT_TRUE(BookFolder(id).empty());
    EXPECT_TRUE(BookDataFilePath(id).empty());
    EXPECT_TRUE(PageFilePath(id).empty());
    EXPECT_FALSE(BookDataFileExists(id));

    // CreateBookFolder gives no answer to test, so the snapshot at the end is what shows that it
    // made no folder under root_.
    CreateBookFolder(id);
    BookRecord record;
    record.ID = id;
    record.title = u"mine";
    EXPECT_FALSE(WriteBookDataFile(record));
    ReadBookDataFile(record);

    EXPECT_EQ(record.title, u"mine");
    EXPECT_EQ(Snapshot(root_), before);
}

INSTANTIATE_TEST_SUITE_P(Ids, UnsafeIdTest, testing::ValuesIn(UnsafeIds),
                         [](const auto& info) { return std::string(info.param.name); });

// Dots as such are allowed: "..." and ".hidden" pass, while exactly "." and ".." are refused in
// the table above. Digits alone and characters outside ASCII pass as well.
TEST(IsSafeBookId, AcceptsOrdinaryIds) {
    for (const std::u16string id : {u"B00ABCDEFG", u"4063842746", u"...", u".hidden", u"本"}) {
        EXPECT_TRUE(IsSafeBookId(id));
    }
}

}  // namespace
