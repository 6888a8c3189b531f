#include "library/key_value_lines.h"

#include <gtest/gtest.h>

#include "tests/library/test_files.h"

namespace {

class ReadUnitsFileTest : public TempFolderTest {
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

TEST_F(ReadUnitsFileTest, UnitsEndAtAnOddLastByteOrAtFFFF) {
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

TEST_F(ReadUnitsFileTest, NoFileOrAFolderReadsAsNothingAndFails) {
    std::u16string units = u"left over";
    EXPECT_FALSE(ReadUnitsFile(folder / "missing", units));
    EXPECT_EQ(units, u"");
    std::filesystem::create_directory(folder / "folder");
    units = u"left over";
    EXPECT_FALSE(ReadUnitsFile(folder / "folder", units));
    EXPECT_EQ(units, u"");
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

}  // namespace
