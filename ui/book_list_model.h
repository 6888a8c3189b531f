#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "library/book_record.h"

// What a row of the list stands for.
enum class RowShape : std::uint8_t {
    Book,          // one book
    SeriesClosed,  // a series of several books, its volumes not shown
    SeriesOpen,    // a series with its volumes shown under it
    Volume,        // one book shown under its series
};

// The rows of the cover list: six cell texts per row and the folded text the search looks
// in. A row goes in at the top in constant time; a refill is one reset. A filter hides the
// rows whose search text lacks the needle: the view, and every row index given to or taken
// from the model, then counts only the rows shown.
//
// The book rows, one a book, are always kept, whatever is shown. The series view shows rows
// made apart from them (ShowSeries): meanwhile the calls that change the book rows change
// only those (the rows shown stay and FlatRowsChanged tells that they may be out of date),
// and ShowBooks shows the book rows again exactly as they are.
class BookListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumnCount = 6;
    // Slot of the folded title, headline, author and comment (never shown).
    static constexpr int kSearchText = kColumnCount;
    // The role that tells what a row stands for (a RowShape, as an int).
    static constexpr int kShapeRole = Qt::UserRole + 1;
    using Row = std::array<QString, kColumnCount + 1>;

    explicit BookListModel(QObject* parent = nullptr);

    // The six texts of a record's row: row key, title, volume, author, date, comment.
    static Row RowOf(const BookRecord& record);

    void InsertAtTop(Row row);
    // The same for the row of record, its texts made straight from it.
    void InsertRecordAtTop(const BookRecord& record);
    // Rewrites the texts of one row where it stands.
    void ReplaceRow(int row, Row texts);
    // Replaces every row; rows are given top first.
    void Reset(std::vector<Row> rows);
    // Replaces every row with the rows of the records that have one (see HasRow), in list
    // order, their texts made straight from the records.
    void ResetFromRecords(const BookRecords& records);
    void Clear();
    // Takes out the given rows (ascending); the rows between them keep their order.
    void RemoveRows(const std::vector<int>& rows);
    // Takes out every row whose key gone names, the rows a filter hides too.
    void RemoveRowsWhere(const std::function<bool(QStringView key)>& gone);

    // While a batch is open, rows put at the top wait and go in together when it closes,
    // so that loading many books tells the view once.
    void BeginBatch();
    void EndBatch();

    // Shows only the rows whose search text contains foldedNeedle (see FoldForSearch); an
    // empty needle shows every row. The view hears of a change as one reset.
    void SetFilter(const QString& foldedNeedle);
    bool IsFiltered() const { return !needle_.isEmpty(); }

    QString Text(int row, int column) const {
        return Shown()[SourceIndex(row)].Part(column).toString();
    }
    // The same without a copy, valid until the rows change.
    QStringView TextView(int row, int column) const {
        return Shown()[SourceIndex(row)].Part(column);
    }
    RowShape Shape(int row) const { return Shown()[SourceIndex(row)].shape; }

    bool ShowsSeries() const { return series_.has_value(); }
    // While the series view shows: the book rows of the books ids name take the texts of the
    // records recordOf gives (none: the row stays as it is). The rows shown are left as they
    // are: the series view makes them again.
    void RewriteBookRows(
        const std::unordered_set<std::u16string>& ids,
        const std::function<const BookRecord*(const std::u16string& id)>& recordOf);
    // Shows the book rows again, as they are now.
    void ShowBooks();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // While the series view shows: the book rows changed, so the rows shown may be out of date.
    void FlatRowsChanged();

private:
    // A row's seven texts one after the other in one string: one allocation per row, which
    // is most of what a refill of many rows costs.
    struct PackedRow {
        QString texts;
        std::array<qsizetype, kColumnCount + 1> ends{};
        RowShape shape = RowShape::Book;
        QString note;  // a series row's missing volumes, for its tooltip and description

        QStringView Part(int column) const {
            const qsizetype begin = column == 0 ? 0 : ends[column - 1];
            return QStringView(texts).sliced(begin, ends[column] - begin);
        }
    };
    static PackedRow Pack(const Row& row);
    static PackedRow PackRecord(const BookRecord& record);
    void InsertPackedAtTop(PackedRow row);

public:
    // Rows made ahead of their landing, on any thread.
    class PreparedRows {
        friend class BookListModel;
        std::deque<PackedRow> rows_;

    public:
        // Puts a record's row at the bottom.
        void AppendRecord(const BookRecord& record, RowShape shape);
        // Puts a row at the bottom whose search text is the search texts of books.
        void AppendRow(const Row& texts, RowShape shape, const QString& note,
                       const std::vector<const BookRecord*>& books);
        std::size_t size() const { return rows_.size(); }
    };
    // The rows of the records that have one, newest first: as landing them one by one at the
    // top leaves them (the first record's row at the bottom).
    static PreparedRows PrepareLandedRows(const BookRecords& records);
    // Replaces every row with rows.
    void ReplaceWith(PreparedRows rows) { Replace(std::move(rows.rows_)); }
    // Shows rows (made by the series view, top first) in place of the book rows.
    void ShowSeries(PreparedRows rows);

private:
    // Position in rows_ of the row the view shows at row.
    std::size_t SourceIndex(int row) const;
    bool Matches(const PackedRow& row) const { return row.Part(kSearchText).contains(needle_); }
    void FindShownRows();
    void Replace(std::deque<PackedRow> rows);
    const std::deque<PackedRow>& Shown() const { return series_ ? *series_ : rows_; }
    void TellFlatRowsChanged();

    std::deque<PackedRow> rows_;                   // every book row, top first
    std::optional<std::deque<PackedRow>> series_;  // the series view's rows while it shows
    std::vector<PackedRow> pending_;               // top-most last
    int batchDepth_ = 0;
    QString needle_;
    // While filtered: the rows shown, top first, each counted from the bottom of the rows
    // shown (Shown()), so that rows going in at the top leave these numbers as they are.
    std::deque<std::size_t> shown_;
};
