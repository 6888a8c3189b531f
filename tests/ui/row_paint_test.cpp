#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QTest>
#include <chrono>
#include <vector>

#include "library/paths.h"
#include "library/text.h"
#include "platform/image_library.h"
#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "ui/cover_row_delegate.h"
#include "ui/list_metrics.h"
#include "window_fixture.h"

namespace {

TEST(CoverDrawSize, LongSideBecomesSixty) {
    const struct {
        int width, height;
        QSize drawn;
    } cases[] = {
        {300, 450, {40, 60}}, {450, 300, {60, 40}}, {100, 100, {60, 60}}, {61, 1000, {3, 60}},
        {1000, 61, {60, 3}},  {0, 0, {}},           {0, 50, {}},          {50, 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CoverDrawSize(c.width, c.height), c.drawn) << c.width << "x" << c.height;
}

bool Near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) <
           60;
}

// The rectangle covered by pixels of the given colour inside area.
QRect Extent(const QImage& image, const QRect& area, QColor colour) {
    QRect found;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (Near(image.pixelColor(x, y), colour)) found |= QRect(x, y, 1, 1);
    return found;
}

class RowPaintTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        badge_ = LoadImageFile(WideToAnsi(Folder() + u"image/newicon.png").c_str());
        ASSERT_NE(badge_, 0u);
        list_.SetNewBadge(badge_);
        list_.resize(760, 320);
    }
    void TearDown() override {
        list_.SetNewBadge(0);
        FreeImage(badge_);
        WindowTest::TearDown();
    }

    // The list as it looks once every cover is drawn: a paint may leave some for the next.
    QImage Render() {
        QImage image = list_.viewport()->grab().toImage();
        for (int paint = 0; paint < 20 && list_.CoversPending(); ++paint)
            image = list_.viewport()->grab().toImage();
        return image;
    }
    int RowsWithBlueCover(const QImage& image) {
        int rows = 0;
        for (int row = 0; row < list_.Rows().rowCount(); ++row) {
            const QRect cell = RowRect(row);
            if (Near(image.pixelColor(cell.left() + 20, cell.top() + 30), Qt::blue)) ++rows;
        }
        return rows;
    }
    QRect RowRect(int row) { return list_.visualRect(list_.Rows().index(row, 0)); }

    CAnimeListCtrl1 list_;
    ImageHandle badge_ = 0;
};

BookListModel::Row KeyRow(const char16_t* key) {
    return {QString::fromUtf16(key), {}, {}, {}, {}, {}};
}

TEST_F(RowPaintTest, CoverIsScaledIntoTheBoxAndBadgeNeedsADrawnCover) {
    const QColor badgeEdge(255, 214, 0);  // the yellow rim of image/newicon.png
    StoreCover(u"PORTRAIT01", {300, 450}, Qt::blue);
    StoreCover(u"LANDSCAPE1", {450, 300}, Qt::blue);
    StoreCover(u"PLAINCOVER", {100, 100}, Qt::blue);
    list_.Rows().Reset({KeyRow(u"0:1:PORTRAIT01"), KeyRow(u"0:0:LANDSCAPE1"),
                        KeyRow(u"0:1:NOCOVER001"), KeyRow(u"0:1")});
    const QImage image = Render();

    const struct {
        int row;
        QRect cover;  // relative to the row's top-left corner
        bool badge;
    } cases[] = {
        {0, {0, 1, 40, 60}, true},
        {1, {0, 1, 60, 40}, false},
        {2, {}, false},  // no cover file: no cover and no badge
        {3, {}, false},  // a key without an ID draws nothing
    };
    for (const auto& c : cases) {
        const QRect row = RowRect(c.row);
        EXPECT_EQ(row.height(), kRowHeight);
        const QRect area(row.left(), row.top(), 100, row.height());
        QRect blue = Extent(image, area, Qt::blue);
        if (!blue.isNull()) blue.translate(-row.topLeft());
        const QPoint corner = row.topLeft() + QPoint(0, 1);
        EXPECT_EQ(blue, c.cover) << "row " << c.row;
        if (c.badge) {
            // The badge covers the cover's top-left 16 x 16 pixels.
            EXPECT_TRUE(Near(image.pixelColor(corner), badgeEdge)) << "row " << c.row;
            EXPECT_FALSE(Near(image.pixelColor(corner + QPoint(16, 16)), badgeEdge));
        } else {
            EXPECT_FALSE(Near(image.pixelColor(corner), badgeEdge)) << "row " << c.row;
        }
    }
}

TEST_F(RowPaintTest, OnADoubleDensityScreenRowsCoverAndBadgeScaleAndCoversStaySharp) {
    // A 120 x 120 cover of one-pixel columns, red and blue by turns (PNG keeps them exact;
    // the library reads by content whatever the name).
    QImage stripes(120, 120, QImage::Format_RGB32);
    for (int x = 0; x < 120; ++x)
        for (int y = 0; y < 120; ++y) stripes.setPixelColor(x, y, x % 2 ? Qt::blue : Qt::red);
    ASSERT_TRUE(stripes.save(QString::fromStdU16String(Folder() + u"thumb/STRIPES001.jpg"), "PNG"));
    list_.Rows().Reset({KeyRow(u"0:1:STRIPES001"), KeyRow(u"0:0:STRIPES001")});

    QImage image(list_.viewport()->size() * 2, QImage::Format_RGB32);
    image.setDevicePixelRatio(2);
    list_.viewport()->render(&image);

    for (int row : {0, 1}) {
        EXPECT_EQ(RowRect(row).height(), kRowHeight);  // still 63 pixels, now 126 on screen
        const int top = 2 * RowRect(row).top();
        // The grey line under the row is two device lines.
        for (int y : {top + 124, top + 125})
            EXPECT_EQ(image.pixelColor(150, y), kGridColour) << "row " << row << " y " << y;
        EXPECT_NE(image.pixelColor(150, top + 123), kGridColour) << "row " << row;
        // The 60-pixel box is 120 device pixels, one pixel (two device lines) below the top,
        // every column of the cover kept.
        const int y = top + 2 + 100;
        for (int x = 0; x < 120; ++x)
            ASSERT_EQ(image.pixelColor(x, y), x % 2 ? QColor(Qt::blue) : QColor(Qt::red))
                << "row " << row << " x " << x;
        EXPECT_FALSE(Near(image.pixelColor(120, y), Qt::blue));
    }
    // The 16-pixel badge is 32 device pixels.
    const QColor badgeEdge(255, 214, 0);
    const QRect badge = Extent(image, QRect(0, 0, 60, 60), badgeEdge);
    EXPECT_EQ(badge.topLeft(), QPoint(0, 2));
    EXPECT_GE(badge.width(), 30);
    EXPECT_LE(badge.right(), 31);
}

TEST_F(RowPaintTest, NewCoversPastTheDecodeBudgetFollowAtTheNextPaintsByThemselves) {
    const char16_t* keys[] = {u"0:0:BUDGET0001", u"0:1:BUDGET0002", u"0:0:BUDGET0003",
                              u"0:0:BUDGET0004"};
    std::vector<BookListModel::Row> rows;
    for (const char16_t* key : keys) {
        StoreCover(std::u16string(key).substr(4), {300, 450}, Qt::blue);
        rows.push_back(KeyRow(key));
    }
    list_.Rows().Reset(rows);
    // No time at all for decoding: each paint decodes one cover, the first it meets.
    list_.SetCoverDecodeBudget(std::chrono::nanoseconds(0));

    const QImage first = list_.viewport()->grab().toImage();
    EXPECT_EQ(RowsWithBlueCover(first), 1);
    EXPECT_TRUE(list_.CoversPending());
    // The next paints need only the covers' places.
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(list_.PendingCoverArea().contains(RowRect(row).topLeft() + QPoint(20, 30)),
                  row > 0)
            << "row " << row;
    }
    EXPECT_FALSE(list_.PendingCoverArea().contains(RowRect(1).topLeft() + QPoint(100, 30)));
    // An undrawn cover leaves its badge out too.
    EXPECT_FALSE(Near(first.pixelColor(RowRect(1).topLeft() + QPoint(0, 1)), QColor(255, 214, 0)));

    // The window asks for the next paints itself, until every cover shown is drawn.
    list_.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !list_.CoversPending(); }, 5000));
    EXPECT_EQ(RowsWithBlueCover(list_.viewport()->grab().toImage()), 4);
    EXPECT_FALSE(list_.CoversPending());
}

TEST_F(RowPaintTest, SelectionFillsTheRowAndTheGreyGridStays) {
    list_.Rows().Reset({KeyRow(u"0:0:NOCOVER001"), KeyRow(u"0:0:NOCOVER002")});
    list_.selectRow(1);
    const QImage image = Render();
    const QPalette colours = list_.palette();
    const QColor highlight = colours.color(QPalette::Active, QPalette::Highlight);
    const QColor face = colours.color(QPalette::Active, QPalette::Button);

    const QRect cell = list_.visualRect(list_.Rows().index(1, 3));
    const QPoint inside = cell.center();
    EXPECT_EQ(image.pixelColor(inside), highlight);
    EXPECT_EQ(image.pixelColor(inside - QPoint(0, kRowHeight)), face);  // row 0
    EXPECT_EQ(image.pixelColor(inside.x(), cell.bottom()), kGridColour);
    EXPECT_EQ(image.pixelColor(cell.left(), inside.y()), kGridColour);
    EXPECT_EQ(image.pixelColor(cell.left() + 1, inside.y()), highlight);
}

TEST_F(RowPaintTest, AnotherFontKeepsTheRowHeight) {
    list_.Rows().Reset({KeyRow(u"0:0:A"), KeyRow(u"0:0:B")});
    QFont big = list_.font();
    big.setPointSize(40);
    list_.setFont(big);
    EXPECT_EQ(list_.rowHeight(0), kRowHeight);
    EXPECT_EQ(list_.rowHeight(1), kRowHeight);
}

// The width the black text of a cell covers.
int InkWidth(const QImage& image, const QRect& cell) {
    return Extent(image, cell.adjusted(1, 0, -1, -2), Qt::black).width();
}

TEST_F(RowPaintTest, AmpersandsAreDrawnAsWritten) {
    // Pairs of cell texts: the first is the second with "&"s put in. Drawn as a menu
    // caption, "&" would vanish and "&&" would show as one.
    const struct {
        const char16_t* more;
        const char16_t* fewer;
        int ampersands;
    } cases[] = {{u"Q&A", u"QA", 1}, {u"Q&&A", u"QA", 2}, {u"R&D&", u"RD", 2}};
    list_.resize(1400, 7 * kRowHeight);
    const QFontMetrics metrics(list_.font());
    const int ampersand = metrics.horizontalAdvance(QLatin1Char('&'));
    for (const int column : {1, 3, 5}) {
        std::vector<BookListModel::Row> rows;
        for (const auto& c : cases) {
            for (const char16_t* text : {c.more, c.fewer}) {
                BookListModel::Row row = KeyRow(u"0:0");
                row[column] = QString::fromUtf16(text);
                rows.push_back(row);
            }
        }
        list_.Rows().Reset(rows);
        const QImage image = Render();
        for (int k = 0; k < static_cast<int>(std::size(cases)); ++k) {
            const int more = InkWidth(image, list_.visualRect(list_.Rows().index(2 * k, column)));
            const int fewer =
                InkWidth(image, list_.visualRect(list_.Rows().index(2 * k + 1, column)));
            EXPECT_GE(more - fewer, cases[k].ampersands * (ampersand - 1))
                << "column " << column << " " << QString::fromUtf16(cases[k].more).toStdString();
        }
    }
}

}  // namespace
