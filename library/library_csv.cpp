/*
 * Builds the whole CSV in one string: the header, the rows of the full list, then those of each
 * shelf in order. AppendRecord sets the order of the columns, and its texts go through
 * AppendField, which guards against formulas, converts to UTF-8 and quotes.
 */
#include "library/library_csv.h"

#include <string_view>

#include "library/html_entities.h"
#include "library/text.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kRecordEnd = "\r\n";

// A spreadsheet takes a cell starting with one of these for a formula.
bool LooksLikeFormula(std::u16string_view text) {
    if (text.empty()) return false;
    const char16_t first = text.front();
    return first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' ||
           first == u'\r';
}

// The formula mark goes in before the quoting, so that it ends up inside the quotes: the text =a"b
// is written as "'=a""b". Looking for quotes byte by byte works because UTF-8 uses no ASCII byte
// inside a longer character.
void AppendField(std::string& csv, std::u16string text) {
    if (LooksLikeFormula(text)) text.insert(text.begin(), u'\'');
    std::string bytes;
    WideToUtf8(text, bytes);
    if (bytes.find_first_of(",\"\r\n") == std::string::npos) {
        csv += bytes;
        return;
    }
    csv += '"';
    for (char byte : bytes) {
        if (byte == '"') csv += '"';
        csv += byte;
    }
    csv += '"';
}

// A number the program wrote: never a formula.
void AppendNumber(std::string& csv, std::int32_t value) {
    std::string bytes;
    WideToUtf8(IntToText(value), bytes);
    csv += bytes;
}

// The order of the fields must match the header in LibraryCsv.
void AppendRecord(std::string& csv, const BookRecord& book, const std::u16string& shelf,
                  std::int32_t position) {
    AppendField(csv, book.ID);
    csv += ',';
    AppendField(csv, ReadableCopy(ShownTitle(book)));
    csv += ',';
    AppendNumber(csv, book.number);
    csv += ',';
    AppendField(csv, ReadableCopy(ShownAuthor(book)));
    csv += ',';
    AppendField(csv, book.downloaddate);
    csv += ',';
    AppendField(csv, ReadableCopy(book.comment));
    csv += ',';
    AppendField(csv, shelf);
    csv += ',';
    // Position 0 means no shelf; the comma after it is still written, so that the heading stays in
    // the ninth column.
    if (position > 0) AppendNumber(csv, position);
    csv += ',';
    AppendField(csv, ReadableCopy(book.headline));
    csv += kRecordEnd;
}

}  // namespace

std::string LibraryCsv(const BookRecords& all, const ShelfRecords& shelves) {
    std::string csv(kByteOrderMark);
    csv += "ID,タイトル,巻,著者,ダウンロード日付,コメント,本棚,本棚での位置,見出し";
    csv += kRecordEnd;
    for (const BookRecord& book : all)
        if (HasRow(book)) AppendRecord(csv, book, {}, 0);
    // Shelf copies are written without the HasRow test, and the position starts again at 1 for
    // each shelf.
    for (const ShelfRecord& shelf : shelves) {
        std::int32_t position = 0;
        for (const BookRecord& book : shelf.books) AppendRecord(csv, book, shelf.name, ++position);
    }
    return csv;
}
