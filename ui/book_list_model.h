#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <deque>
#include <vector>

#include "library/book_record.h"

// The rows of the cover list: six cell texts per row and nothing else. A row goes in at the
// top in constant time; a refill is one reset.
class BookListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumnCount = 6;
    using Row = std::array<QString, kColumnCount>;

    explicit BookListModel(QObject* parent = nullptr);

    // The six texts of a record's row: row key, title, volume, author, date, comment.
    static Row RowOf(const BookRecord& record);

    void InsertAtTop(Row row);
    // Rewrites the texts of one row where it stands.
    void ReplaceRow(int row, Row texts);
    // Replaces every row; rows are given top first.
    void Reset(std::vector<Row> rows);
    void Clear();
    // Takes out the given rows (ascending); the rows between them keep their order.
    void RemoveRows(const std::vector<int>& rows);

    // While a batch is open, rows put at the top wait and go in together when it closes,
    // so that loading many books tells the view once.
    void BeginBatch();
    void EndBatch();

    const QString& Text(int row, int column) const { return rows_[row][column]; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::deque<Row> rows_;
    std::vector<Row> pending_;  // top-most last
    int batchDepth_ = 0;
};
