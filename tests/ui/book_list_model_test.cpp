#include "ui/book_list_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <memory>
#include <vector>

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

// A refill makes its rows straight from the records, all texts of a row in one piece; they
// read back exactly as the rows made one by one, empty texts and the search text included,
// also where the search text needs the general folding (half-width kana, a ligature).
TEST_F(BookListModelTest, RowsMadeFromRecordsReadAsRowsMadeOneByOne) {
    BookRecords records;
    BookRecord& full = records.emplace_back();
    full.ID = u"B00EXAMPLE";
    full.title = u"吾輩は猫である";
    full.headline = u"吾輩は猫である | 夏目漱石 | 本";
    full.number = -3;
    full.author = u"夏目漱石";
    full.downloaddate = u"2020/7/16 8:05:09";
    full.comment = u"一行目\r\n二行目";
    full.isnew = 1;
    full.getted = 1;
    BookRecord& empty = records.emplace_back();
    empty.getted = 1;
    BookRecord& general = records.emplace_back();
    general.ID = u"B000000003";
    general.title = u"ﾏｷﾞのﬁle";
    general.author = u"ＡＢＣ";
    general.getted = 1;
    records.emplace_back().ID = u"B000000004";  // no data: no row
    // Character references are read as a person reads them, also those of the catalogue.
    BookRecord& noted = records.emplace_back();
    noted.ID = u"B000000005";
    noted.catalogue = std::make_shared<CatalogueNote>(
        CatalogueNote{u"Q&amp;A &#x3042;", u"", u"R&amp;D", u"", u""});
    noted.comment = u"&quot;良&quot;";

    model_.ResetFromRecords(records);
    BookListModel byRow;
    std::vector<BookListModel::Row> rows;
    for (const BookRecord& record : records)
        if (HasRow(record)) rows.push_back(BookListModel::RowOf(record));
    byRow.Reset(rows);

    ASSERT_EQ(model_.rowCount(), 4);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column <= BookListModel::kSearchText; ++column)
            EXPECT_EQ(model_.Text(row, column), byRow.Text(row, column))
                << "row " << row << ", column " << column;
    EXPECT_TRUE(
        model_.Text(2, BookListModel::kSearchText).contains(QString::fromUtf16(u"まぎのfile")));
    EXPECT_EQ(model_.Text(3, 1), QString::fromUtf16(u"Q&A あ"));
    EXPECT_EQ(model_.Text(3, 3), QStringLiteral("R&D"));
    EXPECT_EQ(model_.Text(3, 5), QString::fromUtf16(u"\"良\""));
    model_.SetFilter(QString::fromUtf16(u"まぎ"));
    EXPECT_EQ(Keys(model_), QStringList{QString::fromUtf16(u"0:0:B000000003")});
}

}  // namespace
