#include "ui/anime_list_ctrl.h"

#include <QHeaderView>
#include <QItemSelection>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "fetch/cover_cache.h"
#include "ui/book_list_model.h"
#include "ui/cover_row_delegate.h"
#include "ui/list_metrics.h"

CAnimeListCtrl1::CAnimeListCtrl1(QWidget* parent)
    : QTableView(parent),
      model_(new BookListModel(this)),
      // Drawing only shows covers already in memory or on disk: no download from here. A book
      // without data never asks the cover cache, whose first answer would stand for the run
      // and keep out the cover its fetch brings.
      delegate_(new CoverRowDelegate(
          [this](const RowKeyParts& key) {
              if (key.flag == kNoDataFlag) return otherCovers_ ? otherCovers_(key.id) : 0;
              const ImageHandle own = LoadCover(key.id, u"", u"");
              return own != 0 || !otherCovers_ ? own : otherCovers_(key.id);
          },
          this)) {
    setModel(model_);
    setItemDelegate(delegate_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);  // Tab leaves the list for the next control
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setFrameShape(QFrame::StyledPanel);

    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    // The row height stays 63 whatever font the list gets.
    verticalHeader()->setDefaultSectionSize(kRowHeight);

    QHeaderView* header = horizontalHeader();
    header->setStretchLastSection(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setMinimumSectionSize(1);
    for (int column = 0; column < BookListModel::kColumnCount; ++column)
        header->resizeSection(column, kColumnWidths[column]);

    QPalette colours = palette();
    colours.setColor(QPalette::Base, kGridColour);
    setPalette(colours);
    viewport()->setAutoFillBackground(true);

    // A timer rather than an update from within the paint: input, timers and rows landing
    // get their turn between two paints, and a list that changes quickly (the update's
    // parts landing at the top) is not painted twice for each change.
    coverFollowUp_.setSingleShot(true);
    coverFollowUp_.setInterval(50);
    // Only where covers are missing: the rest of the screen is drawn already.
    connect(&coverFollowUp_, &QTimer::timeout, this, [this] { viewport()->update(followUpArea_); });
}

void CAnimeListCtrl1::mousePressEvent(QMouseEvent* event) {
    // The arrow opens or closes the series and leaves the selection alone, as a tree's does.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && event->button() == Qt::LeftButton &&
        SeriesArrowArea(visualRect(index.siblingAtColumn(1)), model_->Shape(index.row()))
            .contains(event->position().toPoint())) {
        Q_EMIT SeriesArrowClicked(index.row());
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void CAnimeListCtrl1::SetCoverDecodeBudget(std::chrono::nanoseconds budget) {
    delegate_->SetDecodeBudget(budget);
}

bool CAnimeListCtrl1::CoversPending() const { return delegate_->CoversPending(); }

QRegion CAnimeListCtrl1::PendingCoverArea() const { return delegate_->PendingCovers(); }

void CAnimeListCtrl1::SetNewBadge(ImageHandle badge) {
    delegate_->SetNewBadge(badge);
    viewport()->update();
}

int CAnimeListCtrl1::TopIndex() {
    executeDelayedItemsLayout();
    return verticalScrollBar()->value();
}

void CAnimeListCtrl1::ScrollToTopRow(int row) {
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(row);
}

int CAnimeListCtrl1::FirstRowHeight() const { return model_->rowCount() > 0 ? rowHeight(0) : 0; }

std::vector<int> CAnimeListCtrl1::SelectedRows() const {
    // The rows whose every column is selected, as QItemSelectionModel::selectedRows() finds
    // them, in one pass over the selected ranges: that one looks each row up in every range,
    // so a thousand rows selected one by one cost a million lookups.
    const int rowCount = model_->rowCount();
    const int columnCount = model_->columnCount();
    const unsigned everyColumn = (1u << columnCount) - 1;
    std::vector<unsigned> columnsOf(static_cast<std::size_t>(rowCount), 0);
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (!range.isValid() || range.parent().isValid()) continue;
        unsigned columns = 0;
        for (int column = std::max(0, range.left());
             column <= std::min(range.right(), columnCount - 1); ++column)
            columns |= 1u << column;
        for (int row = std::max(0, range.top()); row <= std::min(range.bottom(), rowCount - 1);
             ++row)
            columnsOf[static_cast<std::size_t>(row)] |= columns;
    }
    std::vector<int> rows;
    for (int row = 0; row < rowCount; ++row)
        if (columnCount > 0 && columnsOf[static_cast<std::size_t>(row)] == everyColumn)
            rows.push_back(row);
    return rows;
}

void CAnimeListCtrl1::SelectRows(const std::vector<int>& rows) {
    QItemSelection selection;
    const int lastColumn = BookListModel::kColumnCount - 1;
    for (int row : rows) {
        if (row < 0 || row >= model_->rowCount()) continue;
        selection.select(model_->index(row, 0), model_->index(row, lastColumn));
    }
    QItemSelectionModel* selected = selectionModel();
    selected->select(selection, QItemSelectionModel::ClearAndSelect);
    if (!rows.empty() && rows.back() >= 0 && rows.back() < model_->rowCount())
        selected->setCurrentIndex(model_->index(rows.back(), 0), QItemSelectionModel::NoUpdate);
}

void CAnimeListCtrl1::EnsureRowVisible(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    scrollTo(model_->index(row, 0), QAbstractItemView::EnsureVisible);
}

void CAnimeListCtrl1::SetEmptyNotice(std::function<QStringList()> notice) {
    emptyNotice_ = std::move(notice);
    viewport()->update();
}

QStringList CAnimeListCtrl1::EmptyNoticeShown() const {
    if (model_->rowCount() != 0 || !emptyNotice_) return {};
    return emptyNotice_();
}

void CAnimeListCtrl1::paintEvent(QPaintEvent* event) {
    delegate_->BeginPaint();
    QTableView::paintEvent(event);
    if (delegate_->CoversPending()) {
        // A follow-up not yet due keeps its area: that paint may not have covered it.
        followUpArea_ = coverFollowUp_.isActive() ? followUpArea_ + delegate_->PendingCovers()
                                                  : delegate_->PendingCovers();
        coverFollowUp_.start();
    }
    const QStringList lines = EmptyNoticeShown();
    if (lines.isEmpty()) return;

    constexpr int kMargin = 8;
    QPainter painter(viewport());
    painter.setFont(font());
    painter.setPen(Qt::black);
    const QRect area = viewport()->rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const QFontMetrics metrics = painter.fontMetrics();
    const int step = metrics.lineSpacing() * 3 / 2;
    QRect line(area.left(), area.center().y() - step * static_cast<int>(lines.size()) / 2,
               area.width(), step);
    for (const QString& text : lines) {
        // A long folder path is shortened in its middle rather than running out of the list.
        painter.drawText(line, Qt::AlignCenter,
                         metrics.elidedText(text, Qt::ElideMiddle, area.width()));
        line.translate(0, step);
    }
}
