#include "library/key_value_lines.h"

#include <gtest/gtest.h>

#include "tests/library/test_files.h"

namespace {

class UnitsFileTest : public TempFolderTest {
protected:
    // The units read back from a file holding bytes; complete tells whether all was seen.
    std::u16string ReadBack(const std::string& bytes, bool& complete) {
        WriteBytes(folder / "units", bytes);
        std::u16string units = u"left over";
        complete = ReadUnitsFile(folder / "units", units);
        return units;
    }
};

// Many units, each different from its neighbours: a unit lost or moved at a seam shows.
std::u16string Numbered(std::size_t count) {
    std::u16string units(count, u'\0');
    for (std::size_t i = 0; i < count; ++i) units[i] = static_cast<char16_t>(0x3000 + i % 0x1000);
    return units;
}

// Collects what KeyValueLines hands out, as key=value.
std::vector<std::u16string> Pairs(std::u16string_view units) {
    std::vector<std::u16string> pairs;
    KeyValueLines lines(units);
    std::u16string_view key, value;
    while (lines.Next(key, value))
        pairs.push_back(std::u16string(key) + u"=" + std::u16string(value));
    return pairs;
}

TEST_F(UnitsFileTest, UnitsEndAtAnOddLastByteOrAtFFFF) {
    using namespace std::string_literals;
    const std::u16string large = Numbered(3'000'001);  // well over any chunk the reader takes
    const struct {
        const char* what;
        std::string bytes;
        std::u16string units;
    } cases[] = {
        {"empty file", "", u""},
        {"one odd byte", "a", u""},
        {"units low byte first", "a\0\x42\x30"s, u"a\u3042"},
        {"an odd last byte is no unit", "a\0b\0c"s, u"ab"},
        {"FFFF ends the file",
         "a\0\xFF\xFF"s
         "b\0"s,
         u"a"},
        {"FFFF first",
         "\xFF\xFF"s
         "b\0"s,
         u""},
        {"FF FF astride two units is no end", "\0\xFF\xFF\0"s, u"\xFF00\x00FF"},
        {"a byte-order mark is kept",
         "\xFF\xFE"
         "a\0"s,
         u"\uFEFFa"},
        {"large file", Utf16Le(large), large},
        {"large file, odd last byte", Utf16Le(large) + "x", large},
        {"large file, FFFF late", Utf16Le(large) + Utf16Le(u"\uFFFFtail"), large},
    };
    for (const auto& c : cases) {
        bool complete = false;
        const std::u16string units = ReadBack(c.bytes, complete);
        EXPECT_TRUE(complete) << c.what;
        EXPECT_EQ(units.size(), c.units.size()) << c.what;
        EXPECT_TRUE(units == c.units) << c.what;
    }
}

TEST_F(UnitsFileTest, NoFileOrAFolderReadsAsNothingAndFails) {
    std::u16string units = u"left over";
    EXPECT_FALSE(ReadUnitsFile(folder / "missing", units));
    EXPECT_EQ(units, u"");
    std::filesystem::create_directory(folder / "folder");
    units = u"left over";
    EXPECT_FALSE(ReadUnitsFile(folder / "folder", units));
    EXPECT_EQ(units, u"");
}

TEST(KeyValueLinesTest, SplitsTrimsAndFlattensLines) {
    const struct {
        std::u16string units;
        std::vector<std::u16string> pairs;
    } cases[] = {
        {u"", {}},
        {u"\uFEFFa = 1\r\n", {u"a=1"}},
        {u"a\uFEFF = 1", {u"a\uFEFF=1"}},
        {u" a\t=\t1 = 2 \r\nno equals\r\n=\r\nlast=end", {u"a=1 = 2", u"=", u"last=end"}},
        // A lone CR becomes a space, on a line of its own or beside one that needs none.
        {u"a = x\ry\r\r\nb = plain\r\nc = \r1\r\n", {u"a=x y", u"b=plain", u"c=1"}},
        {u"a = 1\n\nb = 2\r", {u"a=1", u"b=2"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Pairs(c.units), c.pairs);
}

// The file read a piece at a time gives what the file read whole gives, wherever the pieces
// end: inside a CR LF, a line, a unit, or just before a U+FFFF or a byte-order mark.
TEST_F(UnitsFileTest, FileReadInPiecesGivesTheLinesOfTheWholeFile) {
    using namespace std::string_literals;
    std::u16string manyLines;
    for (int i = 0; i < 300; ++i) {
        manyLines += u"key" + IntToText(i) + u" = " + std::u16string(i % 17, u'v') +
                     (i % 5 == 0 ? u"\rx" : u"") + (i % 7 == 0 ? u"\n" : u"\r\n");
    }
    const std::string files[] = {
        "",
        Utf16Le(u"\uFEFFa = 1\r\n\uFEFFb = 2\r\nc = 3"),
        Utf16Le(u"a = 1\r\nb = 2\r\n") + "x",
        Utf16Le(u"a = 1\r\nb = 2\uFFFF\r\nc = 3\r\n"),
        Utf16Le(u"a = 1\r\n\uFFFF"),
        Utf16Le(manyLines),
        Utf16Le(manyLines + u"\uFFFFlost = yes\r\n"),
        Utf16Le(u"long = " + std::u16string(5000, u'L') + u"\r\nafter = 1\r\n"),
    };
    for (const std::string& bytes : files) {
        bool complete = false;
        const std::vector<std::u16string> whole = Pairs(ReadBack(bytes, complete));
        ASSERT_TRUE(complete);
        for (const std::size_t piece : {1, 2, 3, 7, 64, 4096}) {
            KeyValueFileLines lines(folder / "units", piece);
            std::vector<std::u16string> pairs;
            std::u16string_view key, value;
            while (lines.Next(key, value))
                pairs.push_back(std::u16string(key) + u"=" + std::u16string(value));
            EXPECT_EQ(pairs, whole)
                << "pieces of " << piece << " units, " << bytes.size() << " bytes";
            EXPECT_TRUE(lines.Complete());
        }
    }
}

TEST_F(UnitsFileTest, NoFileOrAFolderGivesNoLinesAndIsNotComplete) {
    std::filesystem::create_directory(folder / "folder");
    for (const char* name : {"missing", "folder"}) {
        KeyValueFileLines lines(folder / name);
        std::u16string_view key, value;
        EXPECT_FALSE(lines.Next(key, value)) << name;
        EXPECT_FALSE(lines.Complete()) << name;
    }
}

}  // namespace
