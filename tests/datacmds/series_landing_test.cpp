#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include "data_window_fixture.h"
#include "session/content_watch.h"
#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "ui/row_key.h"

namespace {

class SeriesLandingTest : public DataWindowTest {
protected:
    InlineContentLister lister_;
};

// Volumes 1 and 2 of a series were stored by an earlier run and show as its series row;
// volume 5 is downloaded while the program runs and comes from the store: the row takes it in.
TEST_F(SeriesLandingTest, AVolumeFromTheStoreJoinsItsSeriesRow) {
    for (int volume : {1, 2}) {
        const std::u16string id = u"UMI000000" + IntToText(volume);
        AddBookFolder(id);
        BookRecord book = Book(id, u"海");
        book.author = u"青木";
        book.number = volume;
        StoreBook(book);
    }
    OpenWindow(&lister_);
    window_->SetSeriesView(true);
    timers_.Advance(kFirstUpdateDelayMs);
    QCoreApplication::processEvents();
    const BookListModel& rows = window_->List().Rows();
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.Text(0, 2), QStringLiteral("1–2 (2冊)"));
    EXPECT_EQ(SplitRowKey(rows.Text(0, 0).toStdU16String()).flag, u"0");

    ServeBook(u"UMI0000005", u"海", u"青木", 5);
    AddBookFolder(u"UMI0000005");
    ASSERT_TRUE(QTest::qWaitFor([this] { return timers_.IsArmed(kRescanTimer); }, 5000));
    timers_.Advance(kRescanSettleMs);
    timers_.Advance(kFirstUpdateDelayMs);
    QCoreApplication::processEvents();
    ASSERT_EQ(FindBook(window_->State().BookList, u"UMI0000005")->getted, 1);

    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.Shape(0), RowShape::SeriesClosed);
    EXPECT_EQ(rows.Text(0, 2), QStringLiteral("1–2, 5 (3冊)  欠け 2冊"));
    EXPECT_EQ(rows.index(0, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("欠け 2冊: 3–4"));
    EXPECT_EQ(SplitRowKey(rows.Text(0, 0).toStdU16String()).flag, u"1");  // a new volume in it
    // Off again, the rows are the book rows the landings left, the new book on top.
    window_->SetSeriesView(false);
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(BookIdOfKey(rows.Text(0, 0).toStdU16String()), u"UMI0000005");
}

}  // namespace
