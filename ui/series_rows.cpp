/*
 * Turns a flat book list into the rows of the series view and remembers which series are open.
 * RowsOf groups the list afresh on each call and asks IsOpen about each series, while SeriesLookup
 * keeps one grouping to answer questions by book ID. Groups point at book records instead of
 * holding them, so a lookup is good only while those records stay in place.
 */
#include "ui/series_rows.h"

#include "shelves/series_order.h"
#include "ui/row_key.h"

namespace {

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

}  // namespace

void SeriesRows::SetSearching(bool searching) {
    searching_ = searching;
    // Cleared on every call, so calling this again during a search reopens the series closed in
    // it.
    closedInSearch_.clear();
}

bool SeriesRows::IsOpen(const SeriesKey& key) const {
    const Key k = KeyOf(key);
    // The two sets mean opposite things: a series in neither is open during a search and closed
    // outside it.
    return searching_ ? closedInSearch_.count(k) == 0 : open_.count(k) != 0;
}

void SeriesRows::SetOpen(const SeriesKey& key, bool open) {
    const Key k = KeyOf(key);
    // A change made during a search leaves open_ alone, so the earlier state returns when the
    // search ends.
    if (searching_) {
        if (open)
            closedInSearch_.erase(k);
        else
            closedInSearch_.insert(k);
        return;
    }
    if (open)
        open_.insert(k);
    else
        open_.erase(k);
}

std::u16string SeriesRowKey(const SeriesGroup& group) {
    // The group must hold at least one book.
    const BookRecord& first = *group.books.front();
    return RowKey(first.cover, HasNewBook(group) ? u"1" : u"0", first.ID);
}

BookListModel::PreparedRows SeriesRows::RowsOf(const BookRecords& list) const {
    BookListModel::PreparedRows rows;
    for (const SeriesGroup& group : GroupBySeries(list)) {
        if (!group.IsSeries()) {
            rows.AppendRecord(*group.books.front(), RowShape::Book);
            continue;
        }
        const bool open = IsOpen(group.key);
        BookListModel::Row texts;
        texts[0] = Q(SeriesRowKey(group));
        texts[1] = Q(GroupRowText(group, SortColumn::Title));
        texts[2] = Q(GroupRowText(group, SortColumn::Number));
        texts[3] = Q(GroupRowText(group, SortColumn::Author));
        texts[4] = Q(GroupRowText(group, SortColumn::DownloadDate));
        rows.AppendRow(texts, open ? RowShape::SeriesOpen : RowShape::SeriesClosed,
                       Q(MissingVolumesText(group)), group.books);
        // A series of three volumes thus takes one row when closed and four when open.
        if (!open) continue;
        for (const BookRecord* book : group.books) rows.AppendRecord(*book, RowShape::Volume);
    }
    return rows;
}

SeriesLookup::SeriesLookup(const BookRecords& list) : groups_(GroupBySeries(list)) {
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        // A book standing alone is not entered here, so LedBy gives nullptr for its ID while
        // Holding finds its group.
        if (groups_[g].IsSeries()) ledBy_.try_emplace(LeadId(groups_[g]), g);
        for (const BookRecord* book : groups_[g].books) holding_.try_emplace(book->ID, g);
    }
}

const SeriesGroup* SeriesLookup::LedBy(const std::u16string& id) const {
    const auto found = ledBy_.find(id);
    // The pointer leads into groups_, so it must not outlive this lookup.
    return found == ledBy_.end() ? nullptr : &groups_[found->second];
}

const SeriesGroup* SeriesLookup::Holding(const std::u16string& id) const {
    const auto found = holding_.find(id);
    return found == holding_.end() ? nullptr : &groups_[found->second];
}
