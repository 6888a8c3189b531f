// Commands on selected rows while the search field hides some of them: they act on the books
// shown, never on the hidden ones beside them.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "shelf_window_fixture.h"
#include "ui/search_field.h"

namespace {

using Ids = std::vector<std::u16string>;

// Red and blue books take turns, so every red row has a hidden blue one beside it.
BookRecord Coloured(const std::u16string& id, bool red) {
    BookRecord record = Titled(id);
    // The colour word is what the searches match: 赤 finds the red titles and 青 the blue ones. The
    // id at the end keeps titles distinct.
    record.title = (red ? u"赤い本 " : u"青い本 ") + id;
    return record;
}

ShelfRecord ColouredShelf(const std::u16string& name, const Ids& ids) {
    ShelfRecord shelf{name, {}, 0};
    for (std::size_t at = 0; at < ids.size(); ++at)
        shelf.books.push_back(Coloured(ids[at], at % 2 == 0));
    return shelf;
}

const Ids kAll{u"A000000001", u"A000000002", u"A000000003", u"A000000004", u"A000000005",
               u"A000000006"};
// These ids share none with kAll, so a book's first letter tells which list it came from.
const Ids kShelved{u"S000000001", u"S000000002", u"S000000003", u"S000000004", u"S000000005",
                   u"S000000006"};

// Six books in the All tab, shelf 1 "置き場" empty, shelf 2 "並び" six red and blue books.
class SearchCommandsTest : public ShelfWindowTest {
protected:
    void SetUp() override {
        ShelfWindowTest::SetUp();
        std::vector<BookRecord> books;
        for (std::size_t at = 0; at < kAll.size(); ++at)
            books.push_back(Coloured(kAll[at], at % 2 == 0));
        OpenLibrary(books, {ShelfRecord{u"置き場", {}, 0}, ColouredShelf(u"並び", kShelved)});
        // The shelved books do not count among the rows of the All tab.
        ASSERT_EQ(List().Rows().rowCount(), 6);
    }

    // The tests read the rows right after this call, so the filter has to be applied by the time
    // setText returns.
    void Search(const char16_t* text) { window_->SearchBox().setText(QString::fromUtf16(text)); }

    void ChooseShelf(int k) {
        // The menu is built anew for each choice, after the selection is made. It owns the entry,
        // so it has to stay alive until trigger returns.
        const std::unique_ptr<QMenu> menu = window_->BuildContextMenu();
        auto* entry = menu->findChild<QAction*>(QStringLiteral("shelfEntry%1").arg(k));
        ASSERT_NE(entry, nullptr);
        entry->trigger();
    }
};

TEST_F(SearchCommandsTest, FromTheAllTabExactlyTheShownSelectedBooksGoOnTheShelf) {
    Search(u"赤");
    const Ids red = RowIds();
    ASSERT_EQ(red.size(), 3u);
    // Row numbers count the shown rows only: 1 and 2 mean the second and third red book, with no
    // blue one between them.
    List().SelectRows({1, 2});
    ChooseShelf(1);
    EXPECT_EQ(IdsOf(ShelfAt(1).books), (Ids{red[1], red[2]}));
    EXPECT_EQ(IdsOf(StoredShelves().front().books), (Ids{red[1], red[2]}));
    // Putting books on a shelf does not take them out of the All tab, and the search stays in
    // force.
    EXPECT_EQ(RowIds(), red);
}

TEST_F(SearchCommandsTest, FromAShelfExactlyTheShownSelectedBooksMoveAndTheRestStay) {
    ClickTab(2);
    Search(u"赤");
    ASSERT_EQ(RowIds(), (Ids{kShelved[0], kShelved[2], kShelved[4]}));
    // Shown rows 1 and 2 are kShelved[2] and kShelved[4]. Read as places on the unfiltered shelf,
    // they would be kShelved[1] and kShelved[2], and a hidden blue book would move.
    List().SelectRows({1, 2});
    ChooseShelf(1);
    EXPECT_EQ(RowIds(), Ids{kShelved[0]});
    EXPECT_EQ(IdsOf(ShelfAt(1).books), (Ids{kShelved[2], kShelved[4]}));
    const Ids left{kShelved[0], kShelved[1], kShelved[3], kShelved[5]};
    EXPECT_EQ(IdsOf(ShelfAt(2).books), left);
    EXPECT_EQ(IdsOf(StoredShelves().back().books), left);
    // Clearing the search brings back the hidden blue books, in their old order around the gaps.
    Search(u"");
    EXPECT_EQ(RowIds(), left);
}

TEST_F(SearchCommandsTest, RemoveTakesOffOnlyTheShownSelectedBook) {
    ClickTab(2);
    Search(u"青");
    ASSERT_EQ(RowIds(), (Ids{kShelved[1], kShelved[3], kShelved[5]}));
    // Shown row 1 is kShelved[3]; the unfiltered shelf has kShelved[1] there, which must stay.
    List().SelectRows({1});
    window_->Commands().remove->trigger();
    const Ids left{kShelved[0], kShelved[1], kShelved[2], kShelved[4], kShelved[5]};
    EXPECT_EQ(IdsOf(ShelfAt(2).books), left);
    EXPECT_EQ(RowIds(), (Ids{kShelved[1], kShelved[5]}));
}

TEST_F(SearchCommandsTest, UpDownButtonsAndShiftArrowsMoveNothingUnderASearch) {
    ClickTab(2);
    Search(u"赤");
    // The middle of the three shown rows has a neighbour on both sides, so it is not the end of
    // the list that holds it in place.
    List().SelectRows({1});
    window_->findChild<QPushButton*>(QStringLiteral("upButton"))->click();
    window_->findChild<QPushButton*>(QStringLiteral("downButton"))->click();
    QTest::keyClick(&List(), Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(&List(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(IdsOf(ShelfAt(2).books), kShelved);
    EXPECT_EQ(RowIds(), (Ids{kShelved[0], kShelved[2], kShelved[4]}));
    EXPECT_EQ(window_->SelectedRows(), (std::vector<int>{1}));
}

TEST_F(SearchCommandsTest, EnterInTheFieldOpensNoBookEvenWithARowSelected) {
    window_->show();
    Search(u"赤");
    List().SelectRows({0});
    // Focus starts in the field so that the check below can tell that Enter handed it to the list.
    window_->SearchBox().setFocus();
    QTest::keyClick(&window_->SearchBox(), Qt::Key_Return);
    // The keypad's Enter is a key code of its own and has to be handled like Return.
    QTest::keyClick(&window_->SearchBox(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(shell_.requests.empty());
    EXPECT_TRUE(prompter_.shown.empty());
    EXPECT_EQ(window_->focusWidget(), &List());
    // Enter in the list itself still opens the selected book (here: says its file is missing).
    QTest::keyClick(&List(), Qt::Key_Return);
    // Either an open request or a message counts, but there must be exactly one; both records were
    // empty before this key.
    EXPECT_EQ(shell_.requests.size() + prompter_.shown.size(), 1u);
}

}  // namespace
