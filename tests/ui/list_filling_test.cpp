/*
 * Checks how book records become rows of the list: a refresh replaces the rows with those of the
 * fetched books, and an insert puts one row on top. The helpers read the result back in two ways,
 * as the texts of a column and as the book ID that the window gives for a row.
 */
#include <gtest/gtest.h>

#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "window_fixture.h"

namespace {

using ListFillingTest = WindowTest;

QStringList Column(const CtomeshelDlg& window, int column) {
    QStringList texts;
    // The cast is needed only to call List on a const window; the rows are just read.
    const BookListModel& rows = const_cast<CtomeshelDlg&>(window).List().Rows();
    for (int row = 0; row < rows.rowCount(); ++row) texts << rows.Text(row, column);
    return texts;
}

std::vector<std::u16string> Ids(const CtomeshelDlg& window) {
    std::vector<std::u16string> ids;
    const int count = const_cast<CtomeshelDlg&>(window).List().Rows().rowCount();
    for (int row = 0; row < count; ++row) ids.push_back(window.BookIdOfRow(row));
    return ids;
}

TEST_F(ListFillingTest, RefreshShowsFetchedBooksInListOrder) {
    CtomeshelDlg& window = Open();
    BookRecords books;
    // Only the first pair names its type, and the braces after it take the same one. The second
    // value is getted: books 2 and 4 have 0 and get no row, while the others keep their order.
    for (const auto& [id, getted] : {std::pair{u"B000000001", 1},
                                     {u"B000000002", 0},
                                     {u"B000000003", 1},
                                     {u"B000000004", 0},
                                     {u"B000000005", 1}})
        books.push_back(Book(id, u"", getted));
    window.RefreshList(books);
    EXPECT_EQ(Ids(window),
              (std::vector<std::u16string>{u"B000000001", u"B000000003", u"B000000005"}));

    // A refresh with no books clears the old rows instead of leaving them.
    window.RefreshList({});
    EXPECT_TRUE(Ids(window).empty());
}

TEST_F(ListFillingTest, RowsCarryTheRecordTexts) {
    CtomeshelDlg& window = Open();
    BookRecord record = Book(u"B00EXAMPLE", u"吾輩は猫である");
    record.number = -3;
    record.author = u"夏目漱石";
    record.downloaddate = u"2020/7/16 8:05:09";
    record.comment = u"一行目\r\n二行目";
    record.isnew = 1;
    window.RefreshList({record});
    // The middle number follows isnew, set to 1 above, and the ID comes last. The other columns
    // show their texts unchanged, with the minus sign and the line break kept.
    EXPECT_EQ(Column(window, 0), QStringList{"0:1:B00EXAMPLE"});
    EXPECT_EQ(Column(window, 1), QStringList{QString::fromUtf16(u"吾輩は猫である")});
    EXPECT_EQ(Column(window, 2), QStringList{"-3"});
    EXPECT_EQ(Column(window, 3), QStringList{QString::fromUtf16(u"夏目漱石")});
    EXPECT_EQ(Column(window, 4), QStringList{"2020/7/16 8:05:09"});
    EXPECT_EQ(Column(window, 5), QStringList{QString::fromUtf16(u"一行目\r\n二行目")});
}

TEST_F(ListFillingTest, InsertedRowsGoToTheTopAndTwinIdsKeepTwoRows) {
    CtomeshelDlg& window = Open();
    window.RefreshList({Book(u"B000000001")});
    window.InsertBookRow(Book(u"B000000002"));
    window.InsertBookRow(Book(u"B000000002"));
    // Rows are not keyed by ID, so the second insert of the same book adds a row and does not
    // replace the first.
    EXPECT_EQ(Ids(window),
              (std::vector<std::u16string>{u"B000000002", u"B000000002", u"B000000001"}));
    // There are three rows, 0 to 2, so 3 and -1 lie just outside on either side and give an empty
    // ID.
    EXPECT_TRUE(window.BookIdOfRow(3).empty());
    EXPECT_TRUE(window.BookIdOfRow(-1).empty());
}

}  // namespace
