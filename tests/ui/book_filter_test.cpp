// The search's folding and the list model's filter.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "ui/book_list_model.h"
#include "ui/search_text.h"

namespace {

QString Q(const char16_t* text) { return QString::fromUtf16(text); }

TEST(FoldForSearchTest, WidthCaseAndKanaFoldAlike) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
    };
    const Case same[] = {
        {u"ﾏｷﾞ", u"マギ"},       {u"マギ", u"まぎ"},         {u"ﾏｷﾞ", u"まぎ"},
        {u"ＭＡＧＩＣ", u"magic"}, {u"MaGiC", u"mAgIc"},       {u"ヴァイオリン", u"ゔぁいおりん"},
        {u"ヽヾ", u"ゝゞ"},       {u"ｶﾞｯｺｳ", u"がっこう"},   {u"１２３", u"123"},
    };
    for (const Case& c : same) EXPECT_EQ(FoldForSearch(Q(c.a)), FoldForSearch(Q(c.b))) << Q(c.a).toStdString();

    const Case different[] = {
        {u"マギ", u"マキ"},  // a voiced mark makes another letter
        {u"ー", u"-"},       // the long vowel mark is no hyphen
        {u"漢", u"かん"},
    };
    for (const Case& c : different)
        EXPECT_NE(FoldForSearch(Q(c.a)), FoldForSearch(Q(c.b))) << Q(c.a).toStdString();
}

// Texts of the common characters alone fold unit by unit; a half-width letter sends a text
// through the general normalisation. Both ways must agree on every such unit.
TEST(FoldForSearchTest, TheShortWayAgreesWithTheGeneralOne) {
    const QString slow = Q(u"ｶ");  // folds to か only through the general way
    const std::pair<char16_t, char16_t> ranges[] = {
        {0x0001, 0x007F}, {u'！', u'～'}, {u'　', u'　'}, {u'、', u'〟'},
        {u'ぁ', u'ゖ'},   {u'ゝ', u'ゞ'}, {u'ァ', u'ヾ'},  {0x4E00, 0x9FFF}};
    for (const auto& [first, last] : ranges)
        for (char32_t unit = first; unit <= last; ++unit) {
            const QString alone(QChar(static_cast<char16_t>(unit)));
            ASSERT_EQ(FoldForSearch(alone + slow), FoldForSearch(alone) + FoldForSearch(slow))
                << std::hex << static_cast<unsigned>(unit);
        }
}

TEST(SearchTextOfTest, CoversFourFieldsAndNeverMatchesAcrossTwo) {
    BookRecord record;
    record.title = u"ﾀｲﾄﾙ";
    record.headline = u"見出し";
    record.author = u"Author";
    record.comment = u"一行目\r\n二行目";
    record.downloaddate = u"2024/1/2 3:04:05";
    record.ID = u"B0000000ID";
    const QString text = SearchTextOf(record);
    for (const char16_t* needle : {u"たいとる", u"見出し", u"author", u"二行目"})
        EXPECT_TRUE(text.contains(FoldForSearch(Q(needle)))) << Q(needle).toStdString();
    // Neither the ID nor the date is searched, and a needle never spans two fields.
    for (const char16_t* needle : {u"b0000000id", u"2024", u"とる見出"})
        EXPECT_FALSE(text.contains(FoldForSearch(Q(needle)))) << Q(needle).toStdString();
}

BookListModel::Row Row(const QString& key, const QString& words) {
    BookListModel::Row row;
    row[0] = key;
    row[BookListModel::kSearchText] = FoldForSearch(words);
    return row;
}

QStringList Keys(const BookListModel& model) {
    QStringList keys;
    for (int row = 0; row < model.rowCount(); ++row) keys << model.Text(row, 0);
    return keys;
}

class BookFilterTest : public testing::Test {
protected:
    void SetUp() override {
        model_.Reset({Row("a", "apple"), Row("b", "banana"), Row("c", "cherry apple"),
                      Row("d", "date")});
    }

    BookListModel model_;
    QAbstractItemModelTester tester_{&model_,
                                     QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(BookFilterTest, ShowsOnlyMatchingRowsInTheirOrderAndMapsRows) {
    QSignalSpy reset(&model_, &QAbstractItemModel::modelReset);
    model_.SetFilter("apple");
    EXPECT_TRUE(model_.IsFiltered());
    EXPECT_EQ(Keys(model_), (QStringList{"a", "c"}));
    EXPECT_EQ(model_.data(model_.index(1, 0)).toString(), "c");
    EXPECT_EQ(reset.count(), 1);
    model_.SetFilter("apple");  // the same needle tells the view nothing
    EXPECT_EQ(reset.count(), 1);

    model_.SetFilter("zzz");
    EXPECT_EQ(model_.rowCount(), 0);
    model_.SetFilter("");
    EXPECT_FALSE(model_.IsFiltered());
    EXPECT_EQ(Keys(model_), (QStringList{"a", "b", "c", "d"}));
}

TEST_F(BookFilterTest, RowsGoingInAtTheTopShowWhenTheyMatch) {
    model_.SetFilter("apple");
    QSignalSpy inserted(&model_, &QAbstractItemModel::rowsInserted);
    model_.InsertAtTop(Row("x", "pineapple"));
    model_.InsertAtTop(Row("y", "kiwi"));
    EXPECT_EQ(Keys(model_), (QStringList{"x", "a", "c"}));
    EXPECT_EQ(inserted.count(), 1);

    // A batch tells the view of its matching rows once, in the order they are shown.
    model_.BeginBatch();
    for (const char* key : {"p", "q", "r"})
        model_.InsertAtTop(Row(key, key[0] == 'q' ? "plum" : "crab apple"));
    model_.EndBatch();
    EXPECT_EQ(Keys(model_), (QStringList{"r", "p", "x", "a", "c"}));
    ASSERT_EQ(inserted.count(), 2);
    EXPECT_EQ(inserted[1][1].toInt(), 0);
    EXPECT_EQ(inserted[1][2].toInt(), 1);

    // Every row is still there behind the filter.
    model_.SetFilter("");
    EXPECT_EQ(Keys(model_), (QStringList{"r", "q", "p", "y", "x", "a", "b", "c", "d"}));
}

TEST_F(BookFilterTest, ARefillKeepsTheFilter) {
    model_.SetFilter("an");
    model_.Reset({Row("1", "orange"), Row("2", "lime"), Row("3", "mango")});
    EXPECT_EQ(Keys(model_), (QStringList{"1", "3"}));
    model_.Clear();
    EXPECT_EQ(model_.rowCount(), 0);
    EXPECT_TRUE(model_.IsFiltered());
}

TEST_F(BookFilterTest, RemovingAndRewritingShownRowsTouchTheBooksShown) {
    model_.SetFilter("apple");  // shows a and c, hides b and d
    model_.ReplaceRow(1, Row("c", "cherry apple pie"));
    model_.RemoveRows({0});
    EXPECT_EQ(Keys(model_), (QStringList{"c"}));
    model_.SetFilter("");
    EXPECT_EQ(Keys(model_), (QStringList{"b", "c", "d"}));
    EXPECT_TRUE(model_.Text(1, BookListModel::kSearchText).contains("pie"));
}

}  // namespace
