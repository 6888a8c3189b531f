#include "ui/book_list_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace {

BookListModel::Row RowNamed(const QString& key) { return {key, {}, {}, {}, {}, {}}; }

QStringList Keys(const BookListModel& model) {
    QStringList keys;
    for (int row = 0; row < model.rowCount(); ++row) keys << model.Text(row, 0);
    return keys;
}

class BookListModelTest : public testing::Test {
protected:
    BookListModel model_;
    QAbstractItemModelTester tester_{&model_,
                                     QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(BookListModelTest, RowsGoInAtTheTop) {
    for (const char* key : {"a", "b", "c"}) model_.InsertAtTop(RowNamed(QString::fromLatin1(key)));
    EXPECT_EQ(Keys(model_), (QStringList{"c", "b", "a"}));
    EXPECT_EQ(model_.columnCount(), 6);
    EXPECT_EQ(model_.headerData(4, Qt::Horizontal).toString(),
              QString::fromUtf16(u"ダウンロード日付"));
}

TEST_F(BookListModelTest, BatchGivesTheSameOrderInOneInsert) {
    model_.InsertAtTop(RowNamed("old"));
    QSignalSpy inserted(&model_, &QAbstractItemModel::rowsInserted);
    model_.BeginBatch();
    for (const char* key : {"a", "b", "c"}) model_.InsertAtTop(RowNamed(QString::fromLatin1(key)));
    EXPECT_EQ(model_.rowCount(), 1);  // nothing is shown before the batch ends
    model_.EndBatch();
    EXPECT_EQ(Keys(model_), (QStringList{"c", "b", "a", "old"}));
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(inserted[0][2].toInt(), 2);

    model_.BeginBatch();
    model_.EndBatch();  // an empty batch tells nothing
    EXPECT_EQ(inserted.count(), 1);
}

TEST_F(BookListModelTest, ResetReplacesEveryRowAtOnce) {
    model_.InsertAtTop(RowNamed("gone"));
    QSignalSpy reset(&model_, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model_, &QAbstractItemModel::rowsInserted);
    model_.Reset({RowNamed("1"), RowNamed("2")});
    EXPECT_EQ(Keys(model_), (QStringList{"1", "2"}));
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(inserted.count(), 0);
    model_.Clear();
    EXPECT_EQ(model_.rowCount(), 0);
}

}  // namespace
