/*
 * Drives a window with an All tab and two shelves through its menu, tabs, buttons, keys and
 * headings, and checks where the books end up. A shelf is looked at from three sides that must
 * agree after a command: the rows shown, the shelf in the window's state and the shelves read back
 * from storage. From the All tab books are copied to a shelf, while between shelves they move.
 * Shelves count from 1, as do their tabs, and a test that works on a shelf's own rows clicks its
 * tab first.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTest>

#include "shelf_window_fixture.h"

namespace {

using Ids = std::vector<std::u16string>;

// Writes the digits of n from the last place leftwards over the zeros: Id(102) sets places 9, 8
// and 7 to 2, 0 and 1 and gives B000000102. Zero leaves the text as it is. A number of ten digits
// would overwrite the B.
std::u16string Id(int n) {
    std::u16string id = u"B000000000";
    for (int at = 9; n > 0; --at, n /= 10) id[at] = static_cast<char16_t>(u'0' + n % 10);
    return id;
}

Ids IdRange(int first, int count) {
    Ids ids;
    for (int n = first; n < first + count; ++n) ids.push_back(Id(n));
    return ids;
}

// Ten books in the All tab; shelf 1 holds X and Y, shelf 2 five books of its own.
class BookCommandsTest : public ShelfWindowTest {
protected:
    void SetUp() override {
        ShelfWindowTest::SetUp();
        std::vector<BookRecord> books;
        for (const std::u16string& id : IdRange(1, 10)) books.push_back(Titled(id));
        OpenLibrary(books, {ShelfOf(u"置き場", {u"X000000001", u"X000000002"}),
                            ShelfOf(u"並べ替え", IdRange(101, 5))});
        // The seven books that are on shelves only must not appear among the All tab's rows.
        ASSERT_EQ(List().Rows().rowCount(), 10);
    }

    // Chooses the k-th shelf in the context menu, as the user does.
    void ChooseShelf(int k) {
        // The entry is a child of the menu, so it has to be triggered while the menu is alive. It
        // is looked up by object name, which makes k the shelf's number and not a place among the
        // actions. A failed ASSERT leaves only this helper; the calling test goes on.
        const std::unique_ptr<QMenu> menu = window_->BuildContextMenu();
        auto* entry = menu->findChild<QAction*>(QStringLiteral("shelfEntry%1").arg(k));
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->isEnabled());
        entry->trigger();
    }
};

TEST_F(BookCommandsTest, FromTheAllTabCopiesGoOnTopOfTheShelf) {
    const Ids rows = RowIds();
    List().SelectRows({2, 5, 7});
    ChooseShelf(1);
    const Ids expected{rows[2], rows[5], rows[7], u"X000000001", u"X000000002"};
    EXPECT_EQ(IdsOf(ShelfAt(1).books), expected);
    // The copy carries the whole record, not just the ID: the comment comes along with its line
    // break.
    EXPECT_EQ(ShelfAt(1).books.front().comment, u"感想 " + rows[2] + u"\r\n二行目");
    EXPECT_EQ(RowIds(), rows) << "the All tab keeps its rows";
    EXPECT_EQ(window_->SelectedRows(), (std::vector<int>{2, 5, 7}));
    EXPECT_EQ(window_->State().BookList.size(), 10u);
    EXPECT_EQ(IdsOf(StoredShelves().front().books), expected) << "saved at once";

    // The same books again, in another selection: once each, on top in row order.
    List().SelectRows({5, 7});
    ChooseShelf(1);
    // Rows 5 and 7 were already on the shelf below row 2. They are lifted out and put on top, so
    // row 2 drops to third place and the count stays at five.
    EXPECT_EQ(IdsOf(ShelfAt(1).books),
              (Ids{rows[5], rows[7], rows[2], u"X000000001", u"X000000002"}));
}

TEST_F(BookCommandsTest, FromAShelfTheRowsMove) {
    ClickTab(2);
    List().SelectRows({0, 2, 4});
    ChooseShelf(1);
    // Taking rows 0, 2 and 4 out of 101 to 105 leaves 102 and 104. Nothing stays selected, since
    // the chosen rows are gone from this tab.
    EXPECT_EQ(RowIds(), (Ids{Id(102), Id(104)}));
    EXPECT_EQ(IdsOf(ShelfAt(2).books), (Ids{Id(102), Id(104)}));
    EXPECT_TRUE(window_->SelectedRows().empty());
    EXPECT_EQ(IdsOf(ShelfAt(1).books),
              (Ids{Id(101), Id(103), Id(105), u"X000000001", u"X000000002"}));
    ClickTab(1);
    EXPECT_EQ(RowIds(), IdsOf(ShelfAt(1).books));
    const ShelfRecords stored = StoredShelves();
    EXPECT_EQ(IdsOf(stored.back().books), (Ids{Id(102), Id(104)}));
}

TEST_F(BookCommandsTest, RemoveTakesBooksOffTheShownShelfOnly) {
    List().SelectRows({0});
    ChooseShelf(2);  // the All tab's row 0 goes on shelf 2 as well
    // Read before the tab changes, because RowIds follows the tab that is shown.
    const std::u16string alsoInAll = RowIds()[0];
    ClickTab(2);
    List().SelectRows({0, 3});
    const Ids before = RowIds();
    window_->Commands().remove->trigger();
    // Shelf 2 now has six books, the copied one on top of 101 to 105. Removing rows 0 and 3 takes
    // that copy and 103 away and leaves the old rows 1, 2, 4 and 5.
    EXPECT_EQ(RowIds(), (Ids{before[1], before[2], before[4], before[5]}));
    EXPECT_EQ(IdsOf(ShelfAt(2).books), RowIds());
    EXPECT_NE(FindBook(window_->State().BookList, alsoInAll), nullptr);
    EXPECT_EQ(IdsOf(StoredShelves().back().books), RowIds());
}

TEST_F(BookCommandsTest, EveryShelfEntryWorksPastTheHundredAndTwentyEighth) {
    // Adds 128 shelves to the two from SetUp, which makes 130. State and tab bar grow in the same
    // pass so that shelf k keeps tab k, and the bar's signals are blocked while its tab goes in.
    for (int k = 3; k <= 130; ++k) {
        window_->State().ShelfList.push_back({u"棚" + Id(k), {}, 0});
        const QSignalBlocker quiet(&Tabs());
        Tabs().addTab(QString::fromStdU16String(u"棚" + Id(k)));
    }
    List().SelectRows({1});
    ChooseShelf(130);
    EXPECT_EQ(IdsOf(ShelfAt(130).books), (Ids{RowIds()[1]}));
}

TEST_F(BookCommandsTest, UpAndDownButtonsMoveBlocksWithinTheShelf) {
    ClickTab(2);
    List().SelectRows({2, 3});
    window_->findChild<QPushButton*>(QStringLiteral("upButton"))->click();
    // The block 103, 104 passes 102 as one piece and keeps its inner order. The selection follows
    // the books from rows 2 and 3 to rows 1 and 2, and the current row is the lower of the two.
    EXPECT_EQ(IdsOf(ShelfAt(2).books), (Ids{Id(101), Id(103), Id(104), Id(102), Id(105)}));
    EXPECT_EQ(RowIds(), IdsOf(ShelfAt(2).books));
    EXPECT_EQ(window_->SelectedRows(), (std::vector<int>{1, 2}));
    EXPECT_EQ(List().currentIndex().row(), 2);
    EXPECT_EQ(IdsOf(StoredShelves().back().books), RowIds());

    window_->findChild<QPushButton*>(QStringLiteral("downButton"))->click();
    window_->findChild<QPushButton*>(QStringLiteral("downButton"))->click();
    // The first click brings back the order 101 to 105, the second takes the block past 105 to the
    // end.
    EXPECT_EQ(IdsOf(ShelfAt(2).books), (Ids{Id(101), Id(102), Id(105), Id(103), Id(104)}));
    EXPECT_EQ(window_->SelectedRows(), (std::vector<int>{3, 4}));
    window_->findChild<QPushButton*>(QStringLiteral("downButton"))->click();  // at the bottom
    EXPECT_EQ(IdsOf(ShelfAt(2).books), (Ids{Id(101), Id(102), Id(105), Id(103), Id(104)}));
    EXPECT_EQ(window_->SelectedRows(), (std::vector<int>{3, 4}));
}

TEST_F(BookCommandsTest, ShiftArrowsMoveBooksPlainArrowsTheSelection) {
    ClickTab(2);
    List().SelectRows({1, 3});
    QTest::keyClick(&List(), Qt::Key_Up, Qt::ShiftModifier);
    // Books that are not neighbours each go up one place: 102 passes 101, and 104 passes 103.
    EXPECT_EQ(IdsOf(ShelfAt(2).books), (Ids{Id(102), Id(101), Id(104), Id(103), Id(105)}));
    EXPECT_EQ(window_->SelectedRows(), (std::vector<int>{0, 2}));
    QTest::keyClick(&List(), Qt::Key_Up, Qt::ShiftModifier);  // row 0 holds the others
    EXPECT_EQ(window_->SelectedRows(), (std::vector<int>{0, 2}));

    QTest::keyClick(&List(), Qt::Key_Down);
    // A plain arrow leaves one row selected, counted from the topmost one: from rows 0 and 2, Down
    // gives row 1.
    EXPECT_EQ(window_->SelectedRows(), (std::vector<int>{1}));
    EXPECT_EQ(IdsOf(ShelfAt(2).books), (Ids{Id(102), Id(101), Id(104), Id(103), Id(105)}));

    // Shift pressed and let go as keys of their own.
    QTest::keyPress(&List(), Qt::Key_Shift);
    QTest::keyClick(&List(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyRelease(&List(), Qt::Key_Shift);
    // Row 1 holds 101, which passes 104 and lands on row 2. The plain Up below then moves just the
    // selection back to row 1, so the released Shift no longer counts.
    EXPECT_EQ(IdsOf(ShelfAt(2).books), (Ids{Id(102), Id(104), Id(101), Id(103), Id(105)}));
    EXPECT_EQ(window_->State().ShiftHeld, 0);
    QTest::keyClick(&List(), Qt::Key_Up);
    EXPECT_EQ(window_->SelectedRows(), (std::vector<int>{1}));
}

TEST_F(BookCommandsTest, OnTheAllTabUpAndDownMoveNoBook) {
    const Ids rows = RowIds();
    // Row 4 has neighbours on both sides, so it is the tab and not an edge that stops the move, by
    // the method as well as by the key.
    List().SelectRows({4});
    window_->MoveBooksUp();
    QTest::keyClick(&List(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(RowIds(), rows);
    EXPECT_EQ(window_->SelectedRows(), (std::vector<int>{4}));
}

TEST_F(BookCommandsTest, ArrowsMoveOneSelectedRow) {
    QTest::keyClick(&List(), Qt::Key_Up);  // nothing selected: nothing
    EXPECT_TRUE(window_->SelectedRows().empty());
    QTest::keyClick(&List(), Qt::Key_Down);
    EXPECT_EQ(window_->SelectedRows(), (std::vector<int>{0}));
    EXPECT_EQ(List().currentIndex().row(), 0);
    QTest::keyClick(&List(), Qt::Key_Up);  // the top row: nothing
    EXPECT_EQ(window_->SelectedRows(), (std::vector<int>{0}));
    List().SelectRows({2, 5});
    QTest::keyClick(&List(), Qt::Key_Down);
    // With several rows selected the step starts at the topmost, so 2 and 5 give 3 and not 6.
    EXPECT_EQ(window_->SelectedRows(), (std::vector<int>{3}));
    List().SelectRows({9});
    QTest::keyClick(&List(), Qt::Key_Down);  // the bottom row: nothing
    EXPECT_EQ(window_->SelectedRows(), (std::vector<int>{9}));
}

QHeaderView& Header(CAnimeListCtrl1& list) { return *list.horizontalHeader(); }

void ClickHeading(CAnimeListCtrl1& list, int column) {
    QHeaderView& header = Header(list);
    // The viewport position takes sideways scrolling into account. The middle of the section keeps
    // the click off its borders, where a drag would resize the column.
    const int x = header.sectionViewportPosition(column) + header.sectionSize(column) / 2;
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, QPoint(x, header.height() / 2));
}

TEST_F(BookCommandsTest, HeadingClicksSortTheAllTabWithoutAsking) {
    ClickHeading(List(), 1);
    EXPECT_EQ(RowIds(), IdRange(1, 10));
    // The flag holds the direction of the next click, not of the last. The first click sorts
    // ascending and turns it to 0, the second sorts descending and turns it back to 1. Each column
    // has its own flag, so Number stays at 1.
    EXPECT_EQ(window_->State().SortAscending[SortColumn::Title], 0);
    ClickHeading(List(), 1);
    Ids descending = IdRange(1, 10);
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(RowIds(), descending);
    EXPECT_EQ(window_->State().SortAscending[SortColumn::Title], 1);
    EXPECT_EQ(window_->State().SortAscending[SortColumn::Number], 1);
    ClickHeading(List(), 0);  // the cover: nothing
    EXPECT_EQ(RowIds(), descending);
    EXPECT_TRUE(prompter_.shown.empty());
}

TEST_F(BookCommandsTest, ShelvesAskFirstAndShareTheDirections) {
    ClickTab(2);
    // Titles grow down each shelf: zz for the first book, zzz for the second. Ascending order is
    // therefore the order already there, and only a descending sort changes anything.
    for (ShelfRecord& shelf : window_->State().ShelfList) {
        std::u16string title = u"z";
        for (BookRecord& book : shelf.books) book.title = (title += u"z");  // longer below
    }
    ClickHeading(List(), 1);  // No: nothing at all
    EXPECT_EQ(prompter_.Texts(), (Ids{u"現在の本棚を並び替えてもよろしいですか？"}));
    EXPECT_EQ(prompter_.shown[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(IdsOf(ShelfAt(2).books), IdRange(101, 5));
    // A refused sort must not flip the flag either, or the next accepted one would run the wrong
    // way.
    EXPECT_EQ(window_->State().SortAscending[SortColumn::Title], 1);

    prompter_.Answer(PromptAnswer::Yes);
    ClickHeading(List(), 5);  // the comment: asks, sorts nothing
    EXPECT_EQ(prompter_.shown.size(), 2u);
    EXPECT_EQ(IdsOf(ShelfAt(2).books), IdRange(101, 5));

    prompter_.Answer(PromptAnswer::Yes);
    ClickHeading(List(), 1);  // ascending: as it was
    prompter_.Answer(PromptAnswer::Yes);
    ClickTab(1);
    ClickHeading(List(), 1);  // the flag was flipped by the other shelf: descending
    EXPECT_EQ(IdsOf(ShelfAt(1).books), (Ids{u"X000000002", u"X000000001"}));
    EXPECT_EQ(RowIds(), IdsOf(ShelfAt(1).books));
    EXPECT_EQ(IdsOf(StoredShelves().front().books), IdsOf(ShelfAt(1).books));
}

}  // namespace
