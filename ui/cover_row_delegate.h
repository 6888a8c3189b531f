#pragma once

#include <QFont>
#include <QHash>
#include <QPair>
#include <QRegion>
#include <QSize>
#include <QStyledItemDelegate>
#include <chrono>
#include <functional>
#include <string>

#include "platform/image_handle.h"
#include "ui/book_list_model.h"
#include "ui/row_key.h"

// Drawn size of a w x h cover in the 60 x 60 box, the long side 60 (integer division);
// an empty size for an image without pixels.
QSize CoverDrawSize(int width, int height);

// Where a series row draws its arrow (▶ closed, ▼ open): the left end of its title cell;
// empty for any other row. A volume's title stands in by the same width.
inline constexpr int kSeriesArrowWidth = 18;
QRect SeriesArrowArea(const QRect& titleCell, RowShape shape);

// Draws the cells of one row of the cover list: row background with the grey line under it,
// the texts, a grey line at each column's left edge and, over the first columns, the cover
// and the new badge. A landscape cover is wider than column 0 and lies over column 1.
class CoverRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using CoverSource = std::function<ImageHandle(const RowKeyParts& key)>;

    CoverRowDelegate(CoverSource covers, QObject* parent = nullptr);

    void SetNewBadge(ImageHandle badge) { newBadge_ = badge; }

    // A cover never drawn at its size costs a file read and a decode. One paint spends at most
    // the budget on them (and always decodes one), and leaves the others undrawn for the next
    // paint, so that a screen of new covers never holds the window up for long.
    void SetDecodeBudget(std::chrono::nanoseconds budget) { decodeBudget_ = budget; }
    // Called as a paint of the list starts.
    void BeginPaint();
    // True when the last paint left covers undrawn.
    bool CoversPending() const { return !pending_.isEmpty(); }
    // Where those covers go, in the coordinates of the cells painted.
    const QRegion& PendingCovers() const { return pending_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // The text of a single-line cell as it fits width, cut with an ellipsis; kept from one
    // paint to the next, since eliding is a good part of what drawing a screen of rows costs.
    QString Elided(const QPainter& painter, const QString& text, int width) const;
    void PaintCover(QPainter& painter, const QRect& rowCell, const QRect& clip,
                    const QModelIndex& keyIndex) const;

    CoverSource covers_;
    ImageHandle newBadge_ = 0;
    std::chrono::nanoseconds decodeBudget_{std::chrono::milliseconds(8)};
    mutable std::chrono::nanoseconds decodeSpent_{0};
    mutable int decodedThisPaint_ = 0;
    mutable QRegion pending_;
    mutable QFont elidedFont_;
    mutable int elidedDpi_ = 0;
    mutable QHash<QPair<QString, int>, QString> elided_;
};
