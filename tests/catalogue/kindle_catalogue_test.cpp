/*
 * Feeds catalogue XML to ReadKindleCatalogue as in-memory bytes and checks the outcome and the
 * books it returns. Small builders wrap meta_data elements into a full response, re-encode it or
 * cut it short, and the table in Shapes pairs such bytes with the expected outcome and one summary
 * string per book. A single loop runs the table; separate tests cover the content type, which the
 * summary leaves out, very deep nesting and the size limit. Books and outcome are judged apart,
 * because a cut or malformed file can still yield the entries read before the break.
 */
#include "fetch/kindle_catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/text.h"
#include "platform/catalogue_xml.h"

namespace {

std::string Utf8(const std::u16string& text) {
    std::string bytes;
    WideToUtf8(text, bytes);
    return bytes;
}

std::string Joined(const std::vector<std::u16string>& texts) {
    std::string joined;
    // The comma is added once something has been joined, so one reading followed by two empty ones
    // gives "チョシャイチ,,": the trailing commas show that empty readings keep their places beside the
    // authors.
    for (const auto& text : texts) joined += (joined.empty() ? "" : ",") + Utf8(text);
    return joined;
}

// One book as "ID|title|reading|authors|author readings|publisher".
std::string Summary(const CatalogueBook& book) {
    // The content type is not part of the summary. A book with nothing but an ID comes out as
    // "B00BARE001|||||", so a missing field still shows as an empty place between its bars.
    return Utf8(book.ID.Text()) + "|" + Utf8(book.title) + "|" + Utf8(book.titleReading) + "|" +
           Joined(book.authors) + "|" + Joined(book.authorReadings) + "|" + Utf8(book.publisher);
}

// A catalogue file around the given meta_data elements, with the given declaration.
std::string Catalogue(const std::string& entries, const std::string& declaration =
                                                      R"(<?xml version="1.0" encoding="UTF-8"?>)") {
    // The declaration comes first because XML allows nothing before it. The sync time and cache
    // metadata are elements the reader has to pass over before it reaches the update list, the
    // only place it takes books from.
    return declaration + "\n<response>\n  <sync_time>2024-01-01T00:00:00+0000</sync_time>\n" +
           "  <cache_metadata><version>1</version></cache_metadata>\n  <add_update_list>\n" +
           entries + "  </add_update_list>\n</response>\n";
}

std::string Entry(const std::string& asin, const std::string& title,
                  const std::string& type = "EBOK") {
    // The ASIN and title go in unescaped, so a caller can pass character references, CDATA, raw
    // control bytes or further tags and have them reach the reader as written.
    return "<meta_data><ASIN>" + asin + "</ASIN><title pronunciation=\"\">" + title +
           "</title><cde_contenttype>" + type + "</cde_contenttype></meta_data>\n";
}

// The same text as UTF-16LE with its byte-order mark.
std::string Utf16Le(const std::string& utf8) {
    std::u16string text;
    Utf8ToWide(utf8.c_str(), text);
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        // Stops at the first zero unit, so a terminator in the converted text does not end up in
        // the file.
        if (unit == 0) break;
        // Low byte first, as the mark FF FE announces: 幅 is U+5E45 and becomes 45 5E.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

using Outcome = KindleCatalogue::Outcome;

}  // namespace

// Googletest finds this overload through the namespace of the enum's class, which is why it stands
// outside the unnamed namespace; without it a failed comparison would not show the outcome's name.
// A value that is none of the first three prints as Missing.
void PrintTo(Outcome outcome, std::ostream* out) {
    *out << (outcome == Outcome::Whole        ? "Whole"
             : outcome == Outcome::Truncated  ? "Truncated"
             : outcome == Outcome::Unreadable ? "Unreadable"
                                              : "Missing");
}

namespace {

// One row of the table. The bytes are a std::string because some rows hold NULs, and books is
// compared as a whole, so a missing, extra or reordered book fails the row.
struct Shape {
    const char* name;
    std::string bytes;
    Outcome outcome;
    std::vector<std::string> books;  // Summary of each book, in order
};

// The oddities here have their counterpart in the first expected summary: the spaces around the
// title are dropped, the empty and the absent pronunciation both give an empty reading, and the
// first of the two publishers is the one kept. The content_type and the origin's type sit beside
// cde_contenttype, and neither may be taken for it.
const std::string kFullEntry = R"(<meta_data>
      <ASIN>B00FULL001</ASIN>
      <title pronunciation="タイトルノヨミ"> 本の題 </title>
      <authors>
        <author pronunciation="チョシャイチ">著者一</author>
        <author pronunciation="">著者二</author>
        <author>著者三</author>
      </authors>
      <publishers><publisher>出版社</publisher><publisher>二社目</publisher></publishers>
      <publication_date>2013-10-22T00:00:00+0000</publication_date>
      <textbook_type/>
      <cde_contenttype>EBOK</cde_contenttype>
      <content_type>application/x-mobipocket-ebook</content_type>
      <origins><origin><type>Purchase</type></origin></origins>
    </meta_data>
)";

// Cut inside the title of its second book, whose ASIN and type are whole.
std::string HalfWritten() {
    // The type comes before the title here, so at the cut the book already has an accepted type
    // and ID. Only its missing end marks it as incomplete, and a reader that added books before
    // their closing tag would return it.
    const std::string whole =
        Catalogue(Entry("B00WHOLE01", "whole") +
                  "<meta_data><cde_contenttype>EBOK</cde_contenttype><ASIN>B00BROKEN1</ASIN>"
                  "<title>broken</title></meta_data>\n");
    // Adding 3 to the start of "broken</title>" leaves "bro" as the last characters of the file.
    return whole.substr(0, whole.find("broken</title>") + 3);
}

// Cut inside a tag of its second book, with NULs after the cut, as a writer that sized the
// file first leaves it.
std::string CutInATagAndPadded() {
    const std::string whole = Catalogue(Entry("B00WHOLE01", "whole") + Entry("B00CUTTAG1", "cut"));
    const std::string cut = "pronunciation=";
    // The inner search goes to the second book's ASIN first; a search from the start would find
    // the attribute of the first book and cut there. The text then ends with "<title
    // pronunciation=", before the opening quote, and 32 NULs follow. They must not turn the
    // outcome from Truncated into Unreadable.
    return whole.substr(0, whole.find(cut, whole.find("B00CUTTAG1")) + cut.size()) +
           std::string(32, '\0');
}

// Literals are split after a hexadecimal escape when a hex digit follows: "\xfe" and "b" in one
// literal would be read as a single longer escape. A NUL is appended as a character, since
// building a string from a literal stops at the first NUL. In the row of references, a bad one
// gives one U+FFFD: "&#12 " lacks its semicolon and keeps its space, and "&#X41;" is bad because
// XML wants a lower-case x. Inside CDATA the same text is no reference and stays.
std::vector<Shape> Shapes() {
    // Whole needs the root element to be closed, and what follows it does not count. Truncated
    // means the input ended before that, which includes the empty file; Unreadable here covers a
    // DOCTYPE, another root element and broken markup. The row of 200 bytes ends after "B00CUT0",
    // seven characters into the ASIN: the text before the entry takes 176 bytes and
    // "<meta_data><ASIN>" another 17.
    return {
        {"every field, several authors, empty and missing readings",
         Catalogue(kFullEntry),
         Outcome::Whole,
         {"B00FULL001|本の題|タイトルノヨミ|著者一,著者二,著者三|チョシャイチ,,|出版社"}},
        {"missing and empty elements",
         Catalogue("<meta_data><ASIN>B00BARE001</ASIN><cde_contenttype>EBOK</cde_contenttype>"
                   "</meta_data>\n<meta_data><ASIN>B00BARE002</ASIN><title/><authors/>"
                   "<publishers><publisher/></publishers><cde_contenttype>EBOK"
                   "</cde_contenttype></meta_data>\n"),
         Outcome::Whole,
         {"B00BARE001|||||", "B00BARE002|||||"}},
        {"only bought books: personal documents, samples and untyped entries left out",
         Catalogue(Entry("B00PDOC001", "doc", "PDOC") + Entry("B00BOOK001", "book") +
                   Entry("B00EBSP001", "sample", "EBSP") +
                   "<meta_data><ASIN>B00NOTYPE1</ASIN><title>x</title></meta_data>\n"),
         Outcome::Whole,
         {"B00BOOK001|book||||"}},
        {"an ASIN that cannot be a book ID is left out",
         Catalogue(Entry("..", "dots") + Entry("a/b", "slash") + Entry("a\\b", "backslash") +
                   Entry("", "empty") + Entry("B00&#x85;X", "control") + Entry("B00\tTAB", "tab") +
                   Entry("B00SAFE001", "kept")),
         Outcome::Whole,
         {"B00SAFE001|kept||||"}},
        {"a single-byte declaration over UTF-8 bytes reads them as UTF-8",
         Catalogue(Entry("B00LATIN01", "日本語の題"),
                   R"(<?xml version="1.0" encoding="ISO-8859-1"?>)"),
         Outcome::Whole,
         {"B00LATIN01|日本語の題||||"}},
        {"the same with the declaration in single quotes",
         Catalogue(Entry("B00LATIN03", "日本語の題"),
                   R"(<?xml version='1.0' encoding = 'windows-1252' standalone='yes'?>)"),
         Outcome::Whole,
         {"B00LATIN03|日本語の題||||"}},
        {"a single-byte declaration over bytes that are no UTF-8 is kept",
         Catalogue(Entry("B00LATIN02", "Caf\xe9"),
                   R"(<?xml version="1.0" encoding="ISO-8859-1"?>)"),
         Outcome::Whole,
         {"B00LATIN02|Café||||"}},
        {"UTF-16 with its byte-order mark",
         Utf16Le(
             Catalogue(Entry("B00WIDE001", "幅"), R"(<?xml version="1.0" encoding="UTF-16"?>)")),
         Outcome::Whole,
         {"B00WIDE001|幅||||"}},
        {"ill-formed UTF-8 spoils one value, not the file",
         Catalogue(Entry("B00BADUTF1",
                         "a\xff\xfe"
                         "b") +
                   Entry("B00GOOD001", "good")),
         Outcome::Whole,
         {"B00BADUTF1|a\uFFFD\uFFFDb||||", "B00GOOD001|good||||"}},
        {"a character XML does not allow, raw or as a reference, spoils one value",
         Catalogue(Entry("B00CTRL001", std::string("a\x01"
                                                   "b\x1f") +
                                           '\0' + "c") +
                   Entry("B00REFS001", "&#x1;&#1;&#xZZ;&#;&#12 &#x110000;&#xFFFE;&#X41;.") +
                   Entry("B00GOOD001", "&#x732B;&#12398;<![CDATA[&#x1;]]>")),
         Outcome::Whole,
         {"B00CTRL001|a\uFFFDb\uFFFD\uFFFDc||||",
          "B00REFS001|\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD \uFFFD\uFFFD\uFFFD.||||",
          "B00GOOD001|猫の&#x1;||||"}},
        {"a control character in a UTF-16 file",
         Utf16Le(Catalogue(Entry("B00WIDE002", "幅\x02"),
                           R"(<?xml version="1.0" encoding="UTF-16"?>)")),
         Outcome::Whole,
         {"B00WIDE002|幅\uFFFD||||"}},
        {"NULs after the root element are not read",
         Catalogue(Entry("B00PADDED1", "padded")) + std::string(64, '\0'),
         Outcome::Whole,
         {"B00PADDED1|padded||||"}},
        {"what follows the root element is not read",
         Catalogue(Entry("B00TAIL001", "tail")) + "</add_update_list></response>\n<meta_data",
         Outcome::Whole,
         {"B00TAIL001|tail||||"}},
        {"a later entry for an ID replaces the earlier in its place",
         Catalogue(Entry("B00TWICE01", "old") + Entry("B00OTHER01", "other") +
                   Entry("B00TWICE01", "new")),
         Outcome::Whole,
         {"B00TWICE01|new||||", "B00OTHER01|other||||"}},
        {"meta_data outside the update list is not a book of the account",
         "<response><meta_data><ASIN>B00STRAY01</ASIN><cde_contenttype>EBOK</cde_contenttype>"
         "</meta_data><add_update_list>" +
             Entry("B00LISTED1", "listed") + "</add_update_list></response>",
         Outcome::Whole,
         {"B00LISTED1|listed||||"}},
        {"an empty catalogue", "<response/>", Outcome::Whole, {}},
        {"a half-written file keeps the whole entries and nothing of the broken one",
         HalfWritten(),
         Outcome::Truncated,
         {"B00WHOLE01|whole||||"}},
        {"a half-written file padded with NULs is still cut",
         CutInATagAndPadded(),
         Outcome::Truncated,
         {"B00WHOLE01|whole||||"}},
        {"a file cut inside a value",
         Catalogue(Entry("B00CUT0001", "cut")).substr(0, 200),
         Outcome::Truncated,
         {}},
        {"an empty file", "", Outcome::Truncated, {}},
        {"a DOCTYPE is refused before any entity is expanded",
         "<?xml version=\"1.0\"?><!DOCTYPE response [<!ENTITY a \"aaaaaaaaaa\">"
         "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;\">]>"
         "<response><add_update_list>" +
             Entry("B00ENTITY1", "&c;") + "</add_update_list></response>",
         Outcome::Unreadable,
         {}},
        {"another document",
         "<html><body>" + Entry("B00HTML001", "x") + "</body></html>",
         Outcome::Unreadable,
         {}},
        {"malformed XML keeps the entries before the fault",
         Catalogue(Entry("B00BEFORE1", "before") + "<meta_data><ASIN>B00AFTER01</title>" +
                   Entry("B00AFTER02", "after")),
         Outcome::Unreadable,
         {"B00BEFORE1|before||||"}},
    };
}

TEST(KindleCatalogueTest, ReadsEachShape) {
    for (const Shape& shape : Shapes()) {
        // Names the row in the message of a failed check. The checks below do not abort, so the
        // remaining rows still run.
        SCOPED_TRACE(shape.name);
        const KindleCatalogue catalogue = ReadKindleCatalogue(shape.bytes);
        EXPECT_EQ(catalogue.outcome, shape.outcome);
        std::vector<std::string> books;
        // Summaries are compared instead of the books themselves, so a failure prints readable
        // fields.
        for (const CatalogueBook& book : catalogue.books) books.push_back(Summary(book));
        EXPECT_EQ(books, shape.books);
    }
}

TEST(KindleCatalogueTest, ContentTypeIsKept) {
    const KindleCatalogue catalogue = ReadKindleCatalogue(Catalogue(kFullEntry));
    // Has to end the test when it fails, since the next line indexes the first book.
    ASSERT_EQ(catalogue.books.size(), 1u);
    EXPECT_EQ(catalogue.books[0].contentType, u"EBOK");
}

// Deep nesting inside an entry and around it: an answer comes, without a crash.
TEST(KindleCatalogueTest, DeepNestingEnds) {
    // A reader that called itself once per level could run out of stack at 100,000 levels.
    std::string deep;
    for (int level = 0; level < 100000; ++level) deep += "<x>";
    std::string closed = deep;
    for (int level = 0; level < 100000; ++level) closed += "</x>";

    // The nested elements are closed inside the title and hold no text, so the title is just the
    // "t" that follows them and the entry counts as whole.
    const KindleCatalogue inside = ReadKindleCatalogue(
        Catalogue("<meta_data><ASIN>B00DEEP001</ASIN><title>" + closed +
                  "t</title><cde_contenttype>EBOK</cde_contenttype></meta_data>\n"));
    EXPECT_EQ(inside.outcome, Outcome::Whole);
    ASSERT_EQ(inside.books.size(), 1u);
    EXPECT_EQ(inside.books[0].title, u"t");

    const std::string head = Catalogue(Entry("B00KEPT001", "k"));
    // The text is cut just before the list's closing tag, after one whole entry, and 100,000 tags
    // that are never closed follow. The input thus ends inside the list, which gives Truncated
    // with the earlier book kept.
    const KindleCatalogue cut =
        ReadKindleCatalogue(head.substr(0, head.find("  </add_update_list>")) + deep);
    EXPECT_EQ(cut.outcome, Outcome::Truncated);
    EXPECT_EQ(cut.books.size(), 1u);
}

TEST(KindleCatalogueTest, HugeFileIsNotRead) {
    std::string huge = Catalogue(Entry("B00HUGE001", "h"));
    // One byte over the limit. The added spaces come after the root element, where content is not
    // read, so the size alone explains the refusal, and even the whole entry at the start is not
    // returned.
    huge.resize(kMaxCatalogueBytes + 1, ' ');
    const KindleCatalogue catalogue = ReadKindleCatalogue(huge);
    EXPECT_EQ(catalogue.outcome, Outcome::Unreadable);
    EXPECT_TRUE(catalogue.books.empty());
}

}  // namespace
