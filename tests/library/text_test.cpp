/*
 * Checks the UTF-16 text helpers against tables of inputs and expected results: splitting,
 * replacing, trimming, reading lines, and turning integers into text and back. The helpers that
 * edit or fill a string do so through a reference, so the loops pass them copies or locals and
 * compare afterwards. Both line readers return a line's length, or a negative number at the end,
 * which is what stops their loops.
 */
#include "library/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>

namespace {

using Pieces = std::vector<std::u16string>;

struct SplitCase {
    std::u16string text, delimiter;
    Pieces pieces;
};

// Cuts do not overlap, so n delimiters give n + 1 pieces: "a||||b" is cut at units 1 and 3,
// leaving an empty piece between. An empty delimiter gives no pieces for "a", yet one empty piece
// for empty text.
TEST(SplitString, CutsAtEveryWholeDelimiterKeepingEmptyPieces) {
    const SplitCase cases[] = {
        {u"", u":", {u""}},
        {u":", u":", {u"", u""}},
        {u"a::b", u":", {u"a", u"", u"b"}},
        {u"abc", u":", {u"abc"}},
        {u"a:", u":", {u"a", u""}},
        {u"a||||b", u"||", {u"a", u"", u"b"}},
        {u"a | b|c | d", u" | ", {u"a", u"b|c", u"d"}},
        {u"a", u"", {}},
        {u"", u"", {u""}},
    };
    for (const SplitCase& c : cases) {
        Pieces pieces;
        SplitString(c.text, c.delimiter, pieces);
        EXPECT_EQ(pieces, c.pieces) << "text of " << c.text.size() << " units";
    }
}

// The search goes on behind the inserted text. Otherwise "a" to "aa" would never finish, and
// "aabb" with "ab" to "a" would find a new "ab" in "aab" and shrink it again.
TEST(ReplaceAll, ReplacesLeftToRightWithoutRevisitingInsertedText) {
    struct Case {
        std::u16string text, search, replacement, result;
    };
    const Case cases[] = {
        {u"abc", u"<br>", u"\r\n", u"abc"},
        {u"a\n\nb", u"\n", u"<br>", u"a<br><br>b"},
        {u"a<br>b<br>", u"<br>", u"\r\n", u"a\r\nb\r\n"},
        {u"aaa", u"a", u"aa", u"aaaaaa"},
        {u"aabb", u"ab", u"a", u"aab"},
        {u"x\rx\r", u"\r", u"", u"xx"},
    };
    for (const Case& c : cases) {
        std::u16string text = c.text;
        ReplaceAll(text, c.search, c.replacement);
        EXPECT_EQ(text, c.result);
    }
}

// Line ends and the ideographic space U+3000 are not blanks here, so they stay and also shield
// whatever lies inside them.
TEST(TrimBlanks, RemovesOnlySpacesAndTabsAtBothEnds) {
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"\tabc\r", u"abc\r"},
        {u" \t a b \t", u"a b"},
        {u" \t  ", u""},
        {u"", u""},
        {u"\u3000a\u3000", u"\u3000a\u3000"},
        {u"\na\n", u"\na\n"},
    };
    for (const auto& [text, trimmed] : cases) {
        std::u16string result = text;
        TrimBlanks(result);
        EXPECT_EQ(result, trimmed);
    }
}

// Writes the low byte of each unit first whatever the machine's byte order: 本 (U+672C) becomes 2C
// 67.
std::string Le(const std::u16string& text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

TEST(ReadLine, ReadsUtf16LeLinesWithTheirEnds) {
    struct Case {
        std::string bytes;
        Pieces lines;
    };
    const Case cases[] = {
        {"", {}},
        {Le(u"ab\r\ncd"), {u"ab\r\n", u"cd"}},
        {Le(u"a\nb\n"), {u"a\n", u"b\n"}},
        {Le(u"\r\n\r\n"), {u"\r\n", u"\r\n"}},
        {Le(u"本棚\r\n"), {u"本棚\r\n"}},
        {Le(u"a\r\n\uFFFFb\r\n"), {u"a\r\n"}},  // U+FFFF ends the file
        {Le(u"ab\uFFFFc"), {u"ab"}},
        {Le(u"a") + "b", {u"a"}},  // a lone last byte is no unit
    };
    for (const Case& c : cases) {
        std::istringstream in(c.bytes);
        Pieces lines;
        std::u16string line;
        int length;
        // The previous line is still in the string here, so the table matches only if ReadLine
        // replaces the contents instead of appending.
        while ((length = ReadLine(in, line)) >= 0) {
            EXPECT_EQ(length, static_cast<int>(line.size()));
            lines.push_back(line);
        }
        EXPECT_EQ(length, -1);
        EXPECT_TRUE(line.empty());
        EXPECT_EQ(lines, c.lines) << "file of " << c.bytes.size() << " bytes";
        EXPECT_EQ(ReadLine(in, line), -1) << "the end stays the end";
    }
}

TEST(ReadLineFromText, WalksTheTextFromTheSharedCursor) {
    const std::pair<std::u16string, Pieces> cases[] = {
        {u"", {}},
        {u"ab\r\ncd", {u"ab\r\n", u"cd"}},
        {u"\n\n", {u"\n", u"\n"}},
        {u"x", {u"x"}},
    };
    for (const auto& [source, expected] : cases) {
        // The cursor is global and a finished walk leaves it at the source's length, 6 after
        // "ab\r\ncd"; without this reset the next source would be read from there.
        LineCursor = 0;
        Pieces lines;
        std::u16string line;
        int length;
        while ((length = ReadLineFromText(line, source)) >= 0) {
            EXPECT_EQ(length, static_cast<int>(line.size()));
            lines.push_back(line);
            line.clear();
        }
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(LineCursor, static_cast<std::int32_t>(source.size()));
    }
}

TEST(IntToText, WritesPlainDecimal) {
    EXPECT_EQ(IntToText(0), u"0");
    EXPECT_EQ(IntToText(1234), u"1234");
    EXPECT_EQ(IntToText(-5), u"-5");
    // The smallest int has no positive counterpart, so a conversion that negates first would
    // overflow.
    EXPECT_EQ(IntToText(INT_MIN), u"-2147483648");
}

// Leading blanks are skipped, text without a leading number gives 0, and values out of range stop
// at the nearest limit instead of wrapping.
TEST(TextToInt, ReadsSignAndDigitsUpToTheFirstOtherCharacter) {
    const std::pair<std::u16string, std::int32_t> cases[] = {
        {u"42", 42},
        {u"-7", -7},
        {u"+3", 3},
        {u" \t12ab", 12},
        {u"1 2", 1},
        {u"abc", 0},
        {u"", 0},
        {u"-", 0},
        {u"--1", 0},
        {u"2147483647", INT_MAX},
        {u"-2147483648", INT_MIN},
        {u"99999999999999999999", INT_MAX},
        {u"-99999999999999999999", INT_MIN},
        {u"１２", 0},  // full-width digits are not digits
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(TextToInt(text), value);
}

}  // namespace
