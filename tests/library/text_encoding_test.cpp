#include <gtest/gtest.h>

#include "library/shelf_data_file.h"
#include "library/text.h"
#include "tests/library/test_files.h"
#include "tests/support/scripted_prompter.h"

namespace {

TEST(Utf8ToWide, DecodesWellFormedTextAndCountsUnitsWithTerminator) {
    const struct {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"", u""},
        {"a\xE3\x81\x82", u"aあ"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\xEF\xBB\xBF", u"\uFEFF"},  // a byte-order mark is text like any other
        {"\xEF\xBF\xBF", u"\uFFFF"},
    };
    for (const auto& c : cases) {
        std::u16string text = u"old";
        EXPECT_EQ(Utf8ToWide(c.bytes.c_str(), text), static_cast<int>(2 * (c.text.size() + 1)));
        EXPECT_EQ(text, c.text);
    }
}

TEST(Utf8ToWide, GivesOneReplacementPerMaximalIllFormedSubpart) {
    const std::u16string R = u"\uFFFD";
    const struct {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"\xC3", R},          // cut short by the end
        {"\xE3\x81", R},      // two of three bytes
        {"\xF0\x9F\x98", R},  // three of four bytes
        {"\xE3\x81"
         "a",
         R + u"a"},                           // cut short by an ASCII byte
        {"\xC0\xAF", R + R},                  // overlong lead never starts a sequence
        {"\xE0\x80\xAF", R + R + R},          // overlong three-byte form
        {"\xED\xA0\x80", R + R + R},          // encoded surrogate
        {"\xF4\x90\x80\x80", R + R + R + R},  // above U+10FFFF
        {"\xF5\x80", R + R},
        {"\x80\xBF", R + R},  // stray continuation bytes
        {"\xFF", R},
        {"a\xF1\x80\x80\xE1\x80\xC2"
         "b\x80"
         "c\x80\xBF"
         "d",
         u"a" + R + R + R + u"b" + R + u"c" + R + R + u"d"},
    };
    for (const auto& c : cases) {
        std::u16string text;
        Utf8ToWide(c.bytes.c_str(), text);
        EXPECT_EQ(text, c.text) << "input of " << c.bytes.size() << " bytes";
    }
}

// A zero unit ends a text in the code page (a C string's end) but not one bound for a file.
TEST(WideToUtf8AndAnsi, ReplaceLoneSurrogatesAndZeroUnits) {
    const struct {
        std::u16string text;
        std::string utf8, ansi;
    } cases[] = {
        {u"aあ", "a\xE3\x81\x82", "a\xE3\x81\x82"},
        {u"\U0001F600", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {std::u16string(u"ab\0cd", 5),
         "ab\xEF\xBF\xBD"
         "cd",
         "ab"},
        {u"\xD800", "\xEF\xBF\xBD", "?"},
        {u"\xDC00"
         u"a",
         "\xEF\xBF\xBD"
         "a",
         "?a"},
        {u"\xD800\xD800\xDC00", "\xEF\xBF\xBD\xF0\x90\x80\x80", "?\xF0\x90\x80\x80"},
        {u"a\xD83D", "a\xEF\xBF\xBD", "a?"},
    };
    for (const auto& c : cases) {
        std::string bytes = "old";
        EXPECT_EQ(WideToUtf8(c.text, bytes), c.utf8.size());
        EXPECT_EQ(bytes, c.utf8);
        EXPECT_EQ(WideToAnsi(c.text), c.ansi);
    }
}

TEST(Utf8RoundTrip, EveryCodePointSurvivesBothWays) {
    for (char32_t cp = 1; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        std::u16string wide;
        if (cp < 0x10000) {
            wide.push_back(static_cast<char16_t>(cp));
        } else {
            wide.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            wide.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
        std::string bytes;
        WideToUtf8(wide, bytes);
        std::u16string back;
        Utf8ToWide(bytes.c_str(), back);
        ASSERT_EQ(back, wide) << "code point " << static_cast<unsigned>(cp);
    }
}

using ReadFileUtf8Test = TempFolderTest;

TEST_F(ReadFileUtf8Test, ReadsTextUpToTheFirstZeroByte) {
    const struct {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"\xEF\xBB\xBF", u"\uFEFF"},
        {"title = 本\r\n", u"title = 本\r\n"},
        {std::string("ab\0cd", 5), u"ab"},
        {"a\xFF", u"a\uFFFD"},
    };
    for (const auto& c : cases) {
        WriteBytes(folder / "page.txt", c.bytes);
        std::u16string text;
        EXPECT_TRUE(ReadFileUtf8(folder / "page.txt", text));
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(ReadFileUtf8Test, EmptyMissingOrFolderGivesFalseAndEmptyText) {
    WriteBytes(folder / "empty.txt", "");
    for (const char* name : {"empty.txt", "missing.txt", "."}) {
        std::u16string text = u"old";
        EXPECT_FALSE(ReadFileUtf8(folder / name, text)) << name;
        EXPECT_TRUE(text.empty()) << name;
    }
}

TEST_F(ReadFileUtf8Test, PathsFromTextReachTheSameFile) {
    const std::u16string name = u"本棚 データ.txt";
    const std::filesystem::path path = PathFromText(TextFromPath(folder) + u"/" + name);
    WriteBytes(path, "x");
    EXPECT_TRUE(std::filesystem::exists(folder / std::filesystem::path(u8"本棚 データ.txt")));
    EXPECT_EQ(TextFromPath(path.filename()), name);
}

// A program folder whose name is not UTF-8 (made under another locale): its text turns back
// into the same bytes, so the shelves are saved into it and not into a folder that is not
// there.
TEST_F(ReadFileUtf8Test, FolderNameThatIsNotUtf8ReachesTheSameFolder) {
    const std::string names[] = {
        "prog-\xFF\xFE",               // stray bytes
        "prog-\xE3\x81",               // a character cut short
        "prog-\xED\xA0\x80",           // an encoded surrogate
        "prog-\xC0\xAF-\xE6\x9C\xAC",  // an overlong form, then a valid character
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::filesystem::path programFolder = folder / name;
        std::filesystem::create_directories(programFolder);

        const std::u16string text = TextFromPath(programFolder);
        EXPECT_EQ(PathFromText(text), programFolder);
        ShelfRecords shelves(1);
        shelves.front().name = u"漫画";
        ScriptedPrompter prompter;
        EXPECT_TRUE(SaveShelfData(text + u"/tomeshel.dat", shelves, prompter));
        EXPECT_TRUE(prompter.shown.empty());
        EXPECT_TRUE(std::filesystem::exists(programFolder / "tomeshel.dat"));
    }
}

}  // namespace
