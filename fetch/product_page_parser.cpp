#include "fetch/product_page_parser.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "fetch/store_hosts.h"
#include "library/text.h"

namespace {

using Position = std::ptrdiff_t;
constexpr Position NotFound = -1;

// Position of the first marker at or after from, or NotFound.
Position Find(const std::u16string& page, const std::u16string& marker, Position from = 0) {
    const std::size_t at = page.find(marker, static_cast<std::size_t>(from));
    return at == std::u16string::npos ? NotFound : static_cast<Position>(at);
}

// A start marker only counts when it does not open the page.
Position FindStart(const std::u16string& page, const std::u16string& marker) {
    const Position at = Find(page, marker);
    return at > 0 ? at : NotFound;
}

// The text from start of length count; a negative count (the end marker was missing, or
// stood before the start) takes the rest of the page. Its line breaks become spaces: every
// field goes into a line of a data file, which has no way to hold one.
std::u16string Cut(const std::u16string& page, Position start, Position count) {
    const std::u16string_view rest =
        std::u16string_view(page).substr(static_cast<std::size_t>(start));
    return OnOneLine(count < 0 ? rest : rest.substr(0, static_cast<std::size_t>(count)));
}

// Length of a marker as the signed position arithmetic below uses it.
Position Length(const std::u16string& marker) { return static_cast<Position>(marker.size()); }

const std::u16string TitleOpen = u"<title>";
const std::u16string TitleClose = u"</title>";
const std::u16string TitleSeparator = u" | ";
const std::u16string SeriesLinkOpen = u"?ref_=series_rw_dp_labf'>";
const std::u16string LinkClose = u"</a>";
const std::u16string VolumeOpen = u"冊) の<b>";
const std::u16string VolumeClose = u"冊目</b>";
const std::u16string CoverTagOpen = u"<img alt=\"[";
const std::u16string CoverAddressClose = u".jpg\"";

void ParseHeadline(const std::u16string& page, BookRecord& record) {
    const Position p = FindStart(page, TitleOpen);
    if (p == NotFound) return;
    const Position start = p + Length(TitleOpen);
    // The first closing tag of the whole page, even one before the opening tag.
    const Position q = Find(page, TitleClose);
    record.headline = q == NotFound ? Cut(page, start, -1) : Cut(page, start, q - start);
}

void ParseSeriesTitle(const std::u16string& page, BookRecord& record) {
    const Position s = FindStart(page, SeriesLinkOpen);
    if (s == NotFound) return;
    const Position start = s + Length(SeriesLinkOpen);
    const Position e = Find(page, LinkClose, s);
    record.title = e == NotFound ? Cut(page, start, -1) : Cut(page, start, e - start);
}

void ParseVolumeNumber(const std::u16string& page, BookRecord& record) {
    const Position v = FindStart(page, VolumeOpen);
    if (v == NotFound) return;
    const Position start = v + Length(VolumeOpen);
    const Position w = Find(page, VolumeClose, v);
    record.number = TextToInt(w == NotFound ? Cut(page, start, -1) : Cut(page, start, w - start));
}

void ParseCoverAddress(const std::u16string& page, BookRecord& record) {
    const Position i = FindStart(page, CoverTagOpen);
    if (i == NotFound) return;
    const Position u = Find(page, u"https://" + ImageHost, i);
    if (u == NotFound) return;
    const Position j = Find(page, CoverAddressClose, u);
    if (j == NotFound) return;
    // Up to and including ".jpg", without the closing quote.
    record.thumburl = Cut(page, u, j - u + 4);
}

}  // namespace

void ParseProductPage(const std::u16string& page, BookRecord& record) {
    ParseHeadline(page, record);

    // The page title reads "book title | author | ...".
    std::vector<std::u16string> pieces;
    SplitString(record.headline, TitleSeparator, pieces);
    if (pieces.size() >= 2) record.author = pieces[1];

    ParseSeriesTitle(page, record);
    if (record.title.empty() && !pieces.empty()) record.title = pieces[0];

    ParseVolumeNumber(page, record);
    ParseCoverAddress(page, record);
}

bool IsRobotCheckPage(const std::u16string& page) {
    return page.find(u"/errors/validateCaptcha") != std::u16string::npos;
}
