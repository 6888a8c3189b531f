/*
 * Runs the product page parser over short made-up pages, each holding just the markers that one
 * rule needs. A table gives the record's fields before, the page and the fields after, and one
 * parameterised test walks through it. The fields before matter as much as the page, since the
 * parser keeps or reuses old values when a marker is missing. A separate test changes the global
 * ImageHost, on which the search for the cover depends.
 */
#include "fetch/product_page_parser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "fetch/store_hosts.h"

namespace {

// The fields the parser may change.
struct Fields {
    std::u16string headline;
    std::u16string title;
    // A case that does not name a number starts from 1, so an expected 1 means the parser left it
    // alone.
    std::int32_t number = 1;
    std::u16string author;
    std::u16string thumburl;
};

// Many pages start with a blank on purpose: a marker at the very first character counts as
// missing, so without the blank the case would test something else.
struct ParseCase {
    const char* name;
    Fields before;
    std::u16string page;
    Fields after;
};

// Has to stand before ParseCases, which joins it into pages while it is being initialised; objects
// of one source file are initialised in the order of their definition.
const std::u16string Cover = u"https://m.media-amazon.com/images/I/51abc.jpg";

// clang-format off
const ParseCase ParseCases[] = {
    {"ThreePartTitleWithoutSeriesLink", {},
     u"<html><title>Book | Writer | Store</title></html>",
     {u"Book | Writer | Store", u"Book", 1, u"Writer", u""}},
    {"TitleWithoutSeparatorKeepsAuthor", {u"", u"", 1, u"Old Writer", u""},
     u"<html><title>Only A Title</title>",
     {u"Only A Title", u"Only A Title", 1, u"Old Writer", u""}},
    {"LoneBarIsNoSeparator", {},
     u"<html><title>A|B | C</title>",
     {u"A|B | C", u"A|B", 1, u"C", u""}},
    {"EmptyPiecesCount", {u"", u"", 1, u"Old", u""},
     u"<html><title> |  | x</title>",
     {u" |  | x", u"", 1, u"", u""}},
    {"NoTitleWorksOnOldHeadline", {u"Old | Someone", u"", 3, u"", u""},
     u"<html>no markers</html>",
     {u"Old | Someone", u"Old", 3, u"Someone", u""}},
    {"TitleAtFirstCharacterCountsAsMissing", {u"Kept", u"", 1, u"", u""},
     u"<title>New | X</title>",
     {u"Kept", u"Kept", 1, u"", u""}},
    {"TitleWithoutCloseTakesRestOfPage", {},
     u" <title>Rest | of page",
     {u"Rest | of page", u"Rest", 1, u"of page", u""}},
    {"CloseBeforeOpenTakesRestOfPage", {},
     u" </title><title>Late | Tail",
     {u"Late | Tail", u"Late", 1, u"Tail", u""}},
    {"EntitiesStayAsTheyAre", {},
     u" <title>Tom &amp; Jerry | A &lt;B&gt;</title>",
     {u"Tom &amp; Jerry | A &lt;B&gt;", u"Tom &amp; Jerry", 1, u"A &lt;B&gt;", u""}},
    {"SeriesLinkGivesTitle", {},
     u" <title>Vol 3 | W</title><a href='/x?ref_=series_rw_dp_labf'>Saga</a>",
     {u"Vol 3 | W", u"Saga", 1, u"W", u""}},
    {"SeriesLinkWithoutCloseTakesRestOfPage", {},
     u" ?ref_=series_rw_dp_labf'>Saga to the end",
     {u"", u"Saga to the end", 1, u"", u""}},
    {"EmptySeriesLinkFallsBackToFirstPiece", {},
     u" <title>Vol 3 | W</title>?ref_=series_rw_dp_labf'></a>",
     {u"Vol 3 | W", u"Vol 3", 1, u"W", u""}},
    {"RefetchKeepsTitleWithoutSeriesLink", {u"", u"Saga", 2, u"", u""},
     u" <title>Other | W</title>",
     {u"Other | W", u"Saga", 2, u"W", u""}},
    {"VolumeNumber", {},
     u" 全20冊) の<b>12冊目</b>",
     {u"", u"", 12, u"", u""}},
    {"EmptyVolumeIsZero", {},
     u" 全20冊) の<b>冊目</b>",
     {u"", u"", 0, u"", u""}},
    {"VolumeWithBlanksSignAndTail", {},
     u" 冊) の<b> \t-7巻冊目</b>",
     {u"", u"", -7, u"", u""}},
    {"VolumeWithoutCloseReadsRestOfPage", {},
     u" 冊) の<b>5 and more",
     {u"", u"", 5, u"", u""}},
    {"VolumeMarkerAtFirstCharacterIgnored", {u"", u"", 4, u"", u""},
     u"冊) の<b>9冊目</b>",
     {u"", u"", 4, u"", u""}},
    {"CoverAddress", {},
     u" <img alt=\"[Book]\" src=\"" + Cover + u"\">",
     {u"", u"", 1, u"", Cover}},
    {"CoverOtherExtensionTakesLaterJpg", {u"", u"", 1, u"", u"old"},
     u" <img alt=\"[B]\" src=\"https://m.media-amazon.com/a.png\"> x.jpg\"",
     {u"", u"", 1, u"", u"https://m.media-amazon.com/a.png\"> x.jpg"}},
    {"CoverWithoutJpgKeepsOld", {u"", u"", 1, u"", u"old"},
     u" <img alt=\"[B]\" src=\"https://m.media-amazon.com/a.png\">",
     {u"", u"", 1, u"", u"old"}},
    {"CoverHostBeforeTagNotTaken", {u"", u"", 1, u"", u"old"},
     u" https://m.media-amazon.com/early.jpg\" <img alt=\"[B]\" src=\"https://other.example/b.jpg\">",
     {u"", u"", 1, u"", u"old"}},
    {"CoverTagAtFirstCharacterIgnored", {u"", u"", 1, u"", u"old"},
     u"<img alt=\"[B]\" src=\"" + Cover + u"\">",
     {u"", u"", 1, u"", u"old"}},
    {"TitleOverLinesIsOneLine", {},
     u" <title>Saga 3\r\n| Writer |\nKindle\rStore</title>",
     {u"Saga 3 | Writer | Kindle Store", u"Saga 3", 1, u"Writer", u""}},
    {"SeriesLinkOverLinesIsOneLine", {},
     u" ?ref_=series_rw_dp_labf'>Saga\nlist.ID = X\r\nshelf.name = Y</a>",
     {u"", u"Saga list.ID = X shelf.name = Y", 1, u"", u""}},
    {"CoverAddressOverLinesIsOneLine", {},
     u" <img alt=\"[B]\" src=\"https://m.media-amazon.com/a\r\nb.jpg\">",
     {u"", u"", 1, u"", u"https://m.media-amazon.com/a b.jpg"}},
    {"WholePage", {},
     u"<!doctype html><title>Saga 3 | Writer | Kindle</title>"
     u"<a href='/dp/X?ref_=series_rw_dp_labf'>Saga</a> 全9冊) の<b>3冊目</b>"
     u"<img alt=\"[Saga 3]\" src=\"" + Cover + u"\" />",
     {u"Saga 3 | Writer | Kindle", u"Saga", 3, u"Writer", Cover}},
};
// clang-format on

void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

class ParseProductPageTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseProductPageTest, CutsFields) {
    const ParseCase& c = GetParam();
    // The parser looks for the cover at this host, so the global is set here instead of relying on
    // what an earlier test left in it.
    ImageHost = u"m.media-amazon.com";
    BookRecord record;
    record.ID = u"B000000001";
    record.comment = u"note";
    record.headline = c.before.headline;
    record.title = c.before.title;
    record.number = c.before.number;
    record.author = c.before.author;
    record.thumburl = c.before.thumburl;

    ParseProductPage(c.page, record);

    EXPECT_EQ(record.headline, c.after.headline);
    // The series link's text wins. Without it, or when it is empty, an old title stays, and only
    // an empty title is filled with the headline's first piece. Pieces are split at a bar with a
    // blank on both sides, so "A|B | C" gives the title "A|B" and the author "C".
    EXPECT_EQ(record.title, c.after.title);
    // Blanks and a sign may lead the digits and the rest is dropped: the text between the volume
    // markers in "VolumeWithBlanksSignAndTail" gives -7. Markers with nothing between them give 0,
    // not the old number.
    EXPECT_EQ(record.number, c.after.number);
    EXPECT_EQ(record.author, c.after.author);
    // The address runs from the host's marker to the next ".jpg" followed by a quote, even across
    // the end of the tag, as the case with the png address shows. When no such end follows, the
    // old address stays.
    EXPECT_EQ(record.thumburl, c.after.thumburl);
    // ID and comment were filled before parsing to show that the parser touches neither.
    EXPECT_EQ(record.ID, u"B000000001");
    EXPECT_EQ(record.comment, u"note");
}

INSTANTIATE_TEST_SUITE_P(Pages, ParseProductPageTest, testing::ValuesIn(ParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParseProductPage, CoverMarkerFollowsImageHost) {
    ImageHost = u"localhost:8443";
    BookRecord record;
    ParseProductPage(u" <img alt=\"[B]\" src=\"https://localhost:8443/c.jpg\">", record);
    // Other tests in the same process share this global, so it is set back before the result is
    // checked.
    ImageHost = u"m.media-amazon.com";
    EXPECT_EQ(record.thumburl, u"https://localhost:8443/c.jpg");
}

}  // namespace
