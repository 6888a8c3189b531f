#include <gtest/gtest.h>

#include <QFont>
#include <QImage>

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

    QImage Render() { return list_.viewport()->grab().toImage(); }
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

}  // namespace
