#pragma once

#include <QRegion>
#include <QStringList>
#include <QTableView>
#include <QTimer>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/image_handle.h"

class BookListModel;
class CoverRowDelegate;

// The cover list: a report list of 63-pixel rows with a cover per row, the book's texts in
// five further columns and a grey grid; several rows may be selected.
class CAnimeListCtrl1 : public QTableView {
    Q_OBJECT
public:
    explicit CAnimeListCtrl1(QWidget* parent = nullptr);

    BookListModel& Rows() { return *model_; }
    const BookListModel& Rows() const { return *model_; }
    void SetNewBadge(ImageHandle badge);
    // Where the covers of books without a cover of their own come from (the reading app's).
    void SetOtherCovers(std::function<ImageHandle(const std::u16string& id)> covers) {
        otherCovers_ = std::move(covers);
    }

    // Index of the topmost visible row (0 for an empty list).
    int TopIndex();
    // Scrolls so that row becomes the top row, as far as the list allows.
    void ScrollToTopRow(int row);
    // Height of row 0, 0 without rows.
    int FirstRowHeight() const;

    // Indices of the selected rows, ascending.
    std::vector<int> SelectedRows() const;
    // Selects exactly these rows; the focus goes to the last of them.
    void SelectRows(const std::vector<int>& rows);
    // Scrolls the least needed to show row whole.
    void EnsureRowVisible(int row);

    // At most this much of one paint goes to decoding covers never drawn before; the others
    // follow at the next paints, 50 ms apart.
    void SetCoverDecodeBudget(std::chrono::nanoseconds budget);
    // True while covers of the rows shown are still to be drawn, and where they go.
    bool CoversPending() const;
    QRegion PendingCoverArea() const;

    // Lines drawn centred in the list's area while it has no rows; asked at each paint, so
    // that they can depend on what the window shows. Nothing is drawn for an empty list.
    void SetEmptyNotice(std::function<QStringList()> notice);
    // The lines the list shows now: none while it has rows.
    QStringList EmptyNoticeShown() const;

Q_SIGNALS:
    // A click on the arrow of a series row.
    void SeriesArrowClicked(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::function<QStringList()> emptyNotice_;
    std::function<ImageHandle(const std::u16string& id)> otherCovers_;
    BookListModel* model_;
    CoverRowDelegate* delegate_;
    QTimer coverFollowUp_;  // repaints for the covers a paint left undrawn ...
    QRegion followUpArea_;  // ... where they go
};
