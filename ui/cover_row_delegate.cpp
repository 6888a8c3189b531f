#include "ui/cover_row_delegate.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QPainter>

#include "platform/image_library.h"
#include "ui/list_metrics.h"
#include "ui/row_key.h"

namespace {

// A cell shows at most this many characters.
constexpr int kMaxCellText = 2047;
// The width of the frame around the focused list's current row.
constexpr int kFocusLine = 2;

QString CellText(const QModelIndex& index) {
    return index.data(Qt::DisplayRole).toString().left(kMaxCellText);
}

}  // namespace

QSize CoverDrawSize(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    if (width > height) return {kCoverBox, height * kCoverBox / width};
    return {width * kCoverBox / height, kCoverBox};
}

QRect SeriesArrowArea(const QRect& titleCell, RowShape shape) {
    if (shape != RowShape::SeriesClosed && shape != RowShape::SeriesOpen) return {};
    return QRect(titleCell.left(), titleCell.top(), kSeriesArrowWidth, titleCell.height());
}

CoverRowDelegate::CoverRowDelegate(CoverSource covers, QObject* parent)
    : QStyledItemDelegate(parent), covers_(std::move(covers)) {}

QSize CoverRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    return {kColumnWidths[index.column()], kRowHeight};
}

void CoverRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const bool selected = option.state & QStyle::State_Selected;
    const QRect cell = option.rect;
    const int column = index.column();
    painter->save();

    // The row's last pixel line is the grid line between rows, in the list's background grey
    // (painted here as well, since the view fills a selected cell before the delegate runs).
    painter->fillRect(
        cell.adjusted(0, 0, 0, -1),
        option.palette.color(QPalette::Active, selected ? QPalette::Highlight : QPalette::Button));
    painter->fillRect(QRect(cell.left(), cell.bottom(), cell.width(), 1), kGridColour);
    painter->setPen(selected ? option.palette.color(QPalette::Active, QPalette::HighlightedText)
                             : QColor(Qt::black));
    painter->setFont(option.font);

    // The book's own text: "&" is a character here, never a menu's access key.
    const QString text = CellText(index);
    if (column >= 1 && column <= 4) {
        QRect box = cell.adjusted(kTextInset, 0, -kTextInset, 0);
        if (column == 1) {
            const auto shape = static_cast<RowShape>(index.data(BookListModel::kShapeRole).toInt());
            const QRect arrow = SeriesArrowArea(cell, shape);
            if (!arrow.isEmpty()) {
                painter->drawText(
                    arrow, Qt::AlignCenter,
                    shape == RowShape::SeriesOpen ? QStringLiteral("▼") : QStringLiteral("▶"));
                box.setLeft(arrow.right() + 1);
            } else if (shape == RowShape::Volume) {
                box.setLeft(box.left() + kSeriesArrowWidth);
            }
        }
        const QString shown = Elided(*painter, text, box.width());
        painter->save();
        painter->setClipRect(box, Qt::IntersectClip);
        painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        painter->restore();
    } else if (column == 5) {
        const QRect box = cell.adjusted(kTextInset, kTextInset, -kTextInset, -kTextInset);
        QString lines = text;
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        painter->save();
        painter->setClipRect(box, Qt::IntersectClip);
        painter->drawText(box, Qt::AlignLeft | Qt::AlignTop, lines);
        painter->restore();
    }

    // Filled rather than stroked, so that on a high-density screen the line stays on its own
    // pixel column and does not spill into the cell on its left.
    painter->fillRect(QRect(cell.left(), cell.top(), 1, cell.height()), kGridColour);

    // The cover starts at the row's left edge and may run into column 1, over its text.
    if (column <= 1) {
        QRect rowCell = cell;
        const QModelIndex keyIndex = index.siblingAtColumn(0);
        if (column == 1) {
            if (auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
                rowCell.setLeft(view->visualRect(keyIndex).left());
            else
                rowCell.setLeft(cell.left() - kColumnWidths[0]);
        }
        PaintCover(*painter, rowCell, cell, keyIndex);
    }

    // The focused list's current row is framed, so that a keyboard user sees where they are
    // whether or not the row is selected.
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    if (view && view->hasFocus() && view->currentIndex().row() == index.row()) {
        const QColor frame = option.palette.color(
            QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Highlight);
        const QRect inside = cell.adjusted(0, 0, 0, -1);  // above the grid line
        painter->fillRect(QRect(inside.left(), inside.top(), inside.width(), kFocusLine), frame);
        painter->fillRect(
            QRect(inside.left(), inside.bottom() + 1 - kFocusLine, inside.width(), kFocusLine),
            frame);
        if (column == 0)
            painter->fillRect(QRect(inside.left() + 1, inside.top(), kFocusLine, inside.height()),
                              frame);
        if (column == index.model()->columnCount() - 1)
            painter->fillRect(
                QRect(inside.right() + 1 - kFocusLine, inside.top(), kFocusLine, inside.height()),
                frame);
    }
    painter->restore();
}

void CoverRowDelegate::BeginPaint() {
    decodeSpent_ = std::chrono::nanoseconds(0);
    decodedThisPaint_ = 0;
    pending_ = QRegion();
}

QString CoverRowDelegate::Elided(const QPainter& painter, const QString& text, int width) const {
    // Enough for every cell of several screens; past it the cache starts again.
    constexpr qsizetype kMaxKept = 4096;
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 0;
    if (elidedDpi_ != dpi || !(elidedFont_ == painter.font()) || elided_.size() >= kMaxKept) {
        elided_.clear();
        elidedDpi_ = dpi;
        elidedFont_ = painter.font();
    }
    const QPair<QString, int> key(text, width);
    const auto kept = elided_.constFind(key);
    if (kept != elided_.constEnd()) return *kept;
    const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, width);
    elided_.insert(key, shown);
    return shown;
}

void CoverRowDelegate::PaintCover(QPainter& painter, const QRect& rowCell, const QRect& clip,
                                  const QModelIndex& keyIndex) const {
    const RowKeyParts key = SplitRowKey(keyIndex.data(Qt::DisplayRole).toString().toStdU16String());
    const ImageHandle cover = covers_ ? covers_(key) : 0;
    if (cover == 0) return;
    const ImageInfo info = GetImageInfo(cover);
    const QSize size = CoverDrawSize(info.width, info.height);
    if (size.isEmpty()) return;

    const int x = rowCell.left();
    const int y = rowCell.top() + 1;
    painter.save();
    painter.setClipRect(clip, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (!StretchDrawIfDecoded(painter, x, y, size.width(), size.height(), cover, 0, 0, info.width,
                              info.height)) {
        if (decodedThisPaint_ > 0 && decodeSpent_ >= decodeBudget_) {
            // Nor its badge: the next paint draws both.
            pending_ += QRect(x, y, size.width(), size.height()).intersected(clip);
            painter.restore();
            return;
        }
        QElapsedTimer decoding;
        decoding.start();
        StretchDrawImage(painter, x, y, size.width(), size.height(), cover, 0, 0, info.width,
                         info.height);
        decodeSpent_ += std::chrono::nanoseconds(decoding.nsecsElapsed());
        ++decodedThisPaint_;
    }
    if (key.flag == u"1" && newBadge_ != 0)
        DrawImage(painter, x, y, kBadgeSize, kBadgeSize, newBadge_, 0, 0);
    painter.restore();
}
