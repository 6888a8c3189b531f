/*
 * Turns book records into packed rows and serves their cells to a view, keeping two row stores:
 * the book rows, and the series rows while those are shown. Texts come in through Pack or
 * PackRecord; data() reads them back through SourceIndex, which maps a view row to its place in
 * whichever store Shown() picks. A change to the rows shown sits between the matching begin and
 * end calls of the Qt model, or ends in dataChanged for a rewritten row. After a reset or a
 * removal under a filter, FindShownRows must run, since shown_ holds positions.
 */
#include "ui/book_list_model.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>

#include "library/html_entities.h"
#include "library/text.h"
#include "ui/row_key.h"
#include "ui/row_reading.h"
#include "ui/search_text.h"

namespace {

// Must stand in the order in which RowOf and PackRecord fill the cells; column 0 is headed as the
// cover although its text is the row key.
const char16_t* const kHeadings[BookListModel::kColumnCount] = {
    u"カバー", u"タイトル", u"巻", u"著者", u"ダウンロード日付", u"コメント"};

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

}  // namespace

BookListModel::BookListModel(QObject* parent) : QAbstractTableModel(parent) {}

// Title, author and comment are shown as read; the sort keeps comparing the stored texts.
BookListModel::Row BookListModel::RowOf(const BookRecord& record) {
    // The order here is the column order, with the search text last in slot kSearchText.
    // PackRecord builds the same seven texts and has to change along with this.
    return {Q(RowKey(record)),           Q(ReadableCopy(ShownTitle(record))),
            Q(IntToText(record.number)), Q(ReadableCopy(ShownAuthor(record))),
            Q(record.downloaddate),      Q(ReadableCopy(record.comment)),
            SearchTextOf(record)};
}

// Joins the texts and notes where each one ends, so that Part can cut them out again: "ab" and "c"
// give the ends 2 and 3, and Part(1) takes one character from 2.
BookListModel::PackedRow BookListModel::Pack(const Row& row) {
    PackedRow packed;
    qsizetype length = 0;
    for (const QString& text : row) length += text.size();
    packed.texts.reserve(length);
    // Runs to kColumnCount inclusive because the search text is the seventh part. The shape and
    // the note keep their defaults, so callers that need others set them afterwards.
    for (int k = 0; k <= kColumnCount; ++k) {
        packed.texts += row[k];
        packed.ends[k] = packed.texts.size();
    }
    return packed;
}

BookListModel::PackedRow BookListModel::PackRecord(const BookRecord& record) {
    const std::u16string key = RowKey(record);
    const std::u16string volume = IntToText(record.number);
    // Passed to ReadableText below, whose results are kept as pointers; these strings therefore
    // have to live until the appends are done.
    std::u16string title, author, comment;
    const std::u16string* const shown[kColumnCount] = {&key,
                                                       &ReadableText(ShownTitle(record), title),
                                                       &volume,
                                                       &ReadableText(ShownAuthor(record), author),
                                                       &record.downloaddate,
                                                       &ReadableText(record.comment, comment)};
    // The summed length only sizes the reservation; the ends are read from the string as it grows.
    qsizetype length = SearchTextLength(record);
    for (const std::u16string* text : shown) length += static_cast<qsizetype>(text->size());

    PackedRow packed;
    packed.texts.reserve(length);
    for (int k = 0; k < kColumnCount; ++k) {
        // QChar and char16_t are both one UTF-16 unit, so the characters go in without a QString
        // being made for each cell.
        packed.texts.append(reinterpret_cast<const QChar*>(shown[k]->data()),
                            static_cast<qsizetype>(shown[k]->size()));
        packed.ends[k] = packed.texts.size();
    }
    AppendSearchText(packed.texts, record);
    packed.ends[kSearchText] = packed.texts.size();
    return packed;
}

void BookListModel::PreparedRows::AppendRecord(const BookRecord& record, RowShape shape) {
    rows_.push_back(PackRecord(record));
    rows_.back().shape = shape;
}

void BookListModel::PreparedRows::AppendRow(const Row& texts, RowShape shape, const QString& note,
                                            const std::vector<const BookRecord*>& books) {
    // Works on a copy because the search slot is rebuilt from the books: whatever texts holds
    // there is dropped.
    Row full = texts;
    QString& search = full[kSearchText];
    search.clear();
    for (const BookRecord* book : books) {
        // Kept apart, so that a search never matches across two books.
        if (!search.isEmpty()) search += QLatin1Char('\n');
        AppendSearchText(search, *book);
    }
    rows_.push_back(Pack(full));
    rows_.back().shape = shape;
    rows_.back().note = note;
}

std::size_t BookListModel::SourceIndex(int row) const {
    // Under a filter, shown_ counts from the bottom. With 10 rows, the entry 9 means index 0;
    // after one more row goes in at the top, the same 9 gives 11 - 1 - 9 = 1, still the same row.
    const auto index = static_cast<std::size_t>(row);
    return IsFiltered() ? Shown().size() - 1 - shown_[index] : index;
}

void BookListModel::FindShownRows() {
    shown_.clear();
    if (!IsFiltered()) return;
    const std::deque<PackedRow>& rows = Shown();
    const std::size_t count = rows.size();
    // Goes from top to bottom, so the numbers fall: of 5 rows with matches at 1 and 3, shown_
    // becomes 3, 1. Without a filter it stays empty and is not consulted.
    for (std::size_t index = 0; index < count; ++index)
        if (Matches(rows[index])) shown_.push_back(count - 1 - index);
}

void BookListModel::TellFlatRowsChanged() { Q_EMIT FlatRowsChanged(); }

void BookListModel::ShowSeries(PreparedRows rows) {
    beginResetModel();
    // The filter has to be applied again inside the reset, because shown_ still holds positions
    // among the rows shown before.
    series_.emplace(std::move(rows.rows_));
    FindShownRows();
    endResetModel();
}

void BookListModel::RewriteBookRows(
    const std::unordered_set<std::u16string>& ids,
    const std::function<const BookRecord*(const std::u16string& id)>& recordOf) {
    if (!series_ || ids.empty()) return;
    // Every book row's key is looked at where it lies: a copy is made for those named only.
    const std::unordered_set<std::u16string_view> named(ids.begin(), ids.end());
    for (PackedRow& row : rows_) {
        const std::u16string_view id = BookIdOfKey(row.Part(0));
        if (!named.count(id)) continue;
        // The ID is a view into the row's own text, so it is copied for the call and not used
        // again once the row is overwritten.
        if (const BookRecord* record = recordOf(std::u16string(id))) row = PackRecord(*record);
    }
}

void BookListModel::ShowBooks() {
    if (!series_) return;
    beginResetModel();
    // Dropping the series rows makes Shown() fall back to rows_, which took in every change made
    // meanwhile.
    series_.reset();
    FindShownRows();
    endResetModel();
}

void BookListModel::SetFilter(const QString& foldedNeedle) {
    if (foldedNeedle == needle_) return;
    beginResetModel();
    needle_ = foldedNeedle;
    FindShownRows();
    endResetModel();
}

void BookListModel::InsertAtTop(Row texts) { InsertPackedAtTop(Pack(texts)); }

void BookListModel::InsertRecordAtTop(const BookRecord& record) {
    InsertPackedAtTop(PackRecord(record));
}

void BookListModel::InsertPackedAtTop(PackedRow row) {
    // An open batch comes before everything else: the row waits unseen, and EndBatch decides by
    // the view and filter in force when it closes.
    if (batchDepth_ > 0) {
        pending_.push_back(std::move(row));
        return;
    }
    if (series_) {
        rows_.push_front(std::move(row));
        TellFlatRowsChanged();
        return;
    }
    if (IsFiltered()) {
        const bool shown = Matches(row);
        rows_.push_front(std::move(row));
        if (!shown) return;
        beginInsertRows(QModelIndex(), 0, 0);
        // The new top row's number from the bottom is the new size less one; the entries already
        // there stay right. A row that does not match is stored without telling the view, whose
        // rows have not changed.
        shown_.push_front(rows_.size() - 1);
        endInsertRows();
        return;
    }
    beginInsertRows(QModelIndex(), 0, 0);
    rows_.push_front(std::move(row));
    endInsertRows();
}

void BookListModel::ReplaceRow(int row, Row texts) {
    // The index counts the rows shown, so the bound is rowCount() and not the size of rows_.
    if (row < 0 || row >= rowCount()) return;
    if (series_) {
        // The book's row among the book rows takes the texts; the row shown does too when it
        // shows that one book.
        PackedRow& shown = (*series_)[SourceIndex(row)];
        // A series row stands for several books, so the texts of one book cannot replace it;
        // nothing is changed and no signal goes out.
        if (shown.shape == RowShape::SeriesClosed || shown.shape == RowShape::SeriesOpen) return;
        // The IDs are compared where they lie, since thousands of rows may change in one landing.
        const std::u16string_view id = BookIdOfKey(shown.Part(0));
        for (PackedRow& book : rows_) {
            if (BookIdOfKey(book.Part(0)) == id) {
                book = Pack(texts);
                break;
            }
        }
        // Pack returns a row shaped as a Book, so the shape is carried over; otherwise a Volume
        // row would turn into a Book row.
        const RowShape shape = shown.shape;
        shown = Pack(texts);
        shown.shape = shape;
        Q_EMIT dataChanged(index(row, 0), index(row, kColumnCount - 1));
        TellFlatRowsChanged();
        return;
    }
    // The filter is not asked again, so the row keeps its place among the rows shown whatever its
    // new texts are.
    rows_[SourceIndex(row)] = Pack(texts);
    Q_EMIT dataChanged(index(row, 0), index(row, kColumnCount - 1));
}

void BookListModel::Reset(std::vector<Row> rows) {
    std::deque<PackedRow> packed;
    for (const Row& row : rows) packed.push_back(Pack(row));
    Replace(std::move(packed));
}

void BookListModel::ResetFromRecords(const BookRecords& records) {
    std::deque<PackedRow> packed;
    for (const BookRecord& record : records)
        if (HasRow(record)) packed.push_back(PackRecord(record));
    Replace(std::move(packed));
}

BookListModel::PreparedRows BookListModel::PrepareLandedRows(const BookRecords& records) {
    PreparedRows prepared;
    // Each row goes in front of the last: records A, B, C give the rows C, B, A, where
    // ResetFromRecords would keep A, B, C.
    for (const BookRecord& record : records)
        if (HasRow(record)) prepared.rows_.push_front(PackRecord(record));
    return prepared;
}

void BookListModel::Replace(std::deque<PackedRow> rows) {
    if (series_) {
        // Rows still waiting in a batch are dropped with the rows they were to join, or they would
        // turn up on top of the new ones when it closes. The batch itself stays open.
        pending_.clear();
        rows_.swap(rows);
        TellFlatRowsChanged();
        return;
    }
    beginResetModel();
    pending_.clear();
    rows_.swap(rows);
    FindShownRows();
    endResetModel();
}

void BookListModel::Clear() { Reset({}); }

void BookListModel::RemoveRows(const std::vector<int>& rows) {
    if (series_) {
        // The books the rows show leave the book rows; the series rows follow when made again.
        std::vector<std::u16string> ids;
        for (int row : rows)
            if (row >= 0 && row < rowCount()) ids.emplace_back(BookIdOfKey(TextView(row, 0)));
        const std::unordered_set<std::u16string_view> gone(ids.begin(), ids.end());
        RemoveRowsWhere([&gone](QStringView key) { return gone.count(BookIdOfKey(key)) != 0; });
        return;
    }
    if (IsFiltered()) {
        // The rows shown are scattered among the hidden ones: take out the rows they stand
        // for, bottom first, and tell the view once.
        std::vector<std::size_t> sources;
        for (int row : rows)
            if (row >= 0 && row < rowCount()) sources.push_back(SourceIndex(row));
        if (sources.empty()) return;
        // Each erase shifts the rows after it, so taking the highest index first keeps the
        // remaining ones right.
        std::sort(sources.begin(), sources.end(), std::greater<>());
        beginResetModel();
        for (std::size_t source : sources) rows_.erase(rows_.begin() + source);
        FindShownRows();
        endResetModel();
        return;
    }
    // From the bottom, a run of adjacent rows at a time, so that the rows above keep their
    // indices and the view hears of each run once.
    auto run = rows.rbegin();
    while (run != rows.rend()) {
        // For the rows 2, 3, 4, 7 the first pass removes 7 alone and the second removes 2 to 4.
        // Equal or unsorted indices would not join into a run, hence the ascending order asked
        // for.
        const int last = *run;
        int first = last;
        ++run;
        while (run != rows.rend() && *run == first - 1) first = *run++;
        if (first < 0 || last >= rowCount()) continue;
        beginRemoveRows(QModelIndex(), first, last);
        rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
        endRemoveRows();
    }
}

void BookListModel::RemoveRowsWhere(const std::function<bool(QStringView key)>& gone) {
    if (series_) {
        std::erase_if(rows_, [&gone](const PackedRow& row) { return gone(row.Part(0)); });
        // Series rows are kept here even when their books go; they are brought up to date by
        // whoever answers FlatRowsChanged.
        const auto volumeGone = [&gone](const PackedRow& row) {
            return (row.shape == RowShape::Book || row.shape == RowShape::Volume) &&
                   gone(row.Part(0));
        };
        // Looked for first, so that the view is spared a reset when none of the rows shown goes.
        if (std::any_of(series_->begin(), series_->end(), volumeGone)) {
            beginResetModel();
            std::erase_if(*series_, volumeGone);
            FindShownRows();
            endResetModel();
        }
        TellFlatRowsChanged();
        return;
    }
    // The indices are gathered before anything is removed, as each removal would shift those still
    // to be tested. RemoveRows then tells the view.
    std::vector<int> shownRows;
    for (int row = 0; row < rowCount(); ++row)
        if (gone(TextView(row, 0))) shownRows.push_back(row);
    RemoveRows(shownRows);
    if (!IsFiltered()) return;
    // What is left to take out is hidden: the view shows the same rows in the same places, so
    // only the count of the rows shown from the bottom is made again.
    const std::size_t before = rows_.size();
    std::erase_if(rows_, [&gone](const PackedRow& row) { return gone(row.Part(0)); });
    // Each hidden row removed lowers by one the numbers of the shown rows above it, so shown_
    // would otherwise point at the wrong rows.
    if (rows_.size() != before) FindShownRows();
}

void BookListModel::BeginBatch() { ++batchDepth_; }

void BookListModel::EndBatch() {
    // Batches nest: only the close that brings the depth to 0 lets the rows in. A close without an
    // open batch does nothing, and an empty batch tells the view nothing.
    if (batchDepth_ == 0 || --batchDepth_ > 0 || pending_.empty()) return;
    if (series_) {
        // The oldest waiting row goes in first, so the latest ends on top, just as if each had
        // been inserted by itself.
        for (PackedRow& row : pending_) rows_.push_front(std::move(row));
        pending_.clear();
        TellFlatRowsChanged();
        return;
    }
    if (IsFiltered()) {
        std::vector<std::size_t> matching;  // top-most last, as pending_
        for (PackedRow& row : pending_) {
            // The size before the insertion is the row's number from the bottom. With 10 rows and
            // three waiting, of which the first and third match, this collects 10 and 12, and
            // shown_ then starts 12, 10.
            if (Matches(row)) matching.push_back(rows_.size());
            rows_.push_front(std::move(row));
        }
        pending_.clear();
        if (matching.empty()) return;
        beginInsertRows(QModelIndex(), 0, static_cast<int>(matching.size()) - 1);
        for (std::size_t fromBottom : matching) shown_.push_front(fromBottom);
        endInsertRows();
        return;
    }
    beginInsertRows(QModelIndex(), 0, static_cast<int>(pending_.size()) - 1);
    for (PackedRow& row : pending_) rows_.push_front(std::move(row));
    pending_.clear();
    endInsertRows();
}

int BookListModel::rowCount(const QModelIndex& parent) const {
    // Rows of a table have no children, so a valid parent has neither rows nor columns.
    if (parent.isValid()) return 0;
    return static_cast<int>(IsFiltered() ? shown_.size() : Shown().size());
}

int BookListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant BookListModel::data(const QModelIndex& index, int role) const {
    // Rejects an index that is invalid, out of range or from another model, so the cell lookups
    // below can go without bounds checks.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    switch (role) {
        case Qt::DisplayRole:
            return Text(row, index.column());
        case Qt::AccessibleTextRole:
            // The cover cell holds the row key for drawing: read as the cover of its title.
            return index.column() == 0 ? CoverReading(TextView(row, 1)) : Text(row, index.column());
        case Qt::AccessibleDescriptionRole: {
            const RowShape shape = Shape(row);
            if (shape != RowShape::SeriesClosed && shape != RowShape::SeriesOpen)
                return RowReading(TextView(row, 0), TextView(row, 1), TextView(row, 2),
                                  TextView(row, 3), TextView(row, 4), TextView(row, 5));
            // A series: its volumes held, then every volume missing (the count the row shows
            // after two blanks is in the list already).
            QString reading = RowReading(TextView(row, 0), TextView(row, 1), {}, TextView(row, 3),
                                         TextView(row, 4), TextView(row, 5));
            const QStringView volumes = TextView(row, 2);
            // The spoken text stops at the first two blanks: found at 5, the first five characters
            // are read; not found, the whole cell is.
            const qsizetype countAt = volumes.indexOf(QStringLiteral("  "));
            reading += QStringLiteral("、");
            reading += countAt < 0 ? volumes : volumes.left(countAt);
            const QString& note = Shown()[SourceIndex(row)].note;
            if (!note.isEmpty()) reading += QStringLiteral("、") + note;
            return reading;
        }
        case kShapeRole:
            return static_cast<int>(Shape(row));
        case Qt::ToolTipRole: {
            // A series row names every volume it lacks; other rows have no tooltip.
            const QString& note = Shown()[SourceIndex(row)].note;
            // An invalid QVariant means no tooltip. Only AppendRow sets a note, so rows made from
            // a single record have none.
            return note.isEmpty() ? QVariant() : QVariant(note);
        }
        default:
            return {};
    }
}

QVariant BookListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) return {};
    if (role == Qt::DisplayRole) return QString::fromUtf16(kHeadings[section]);
    if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}
