/*
 * Runs the commands that make, rename, delete and reorder shelves, mostly through the window's
 * menu actions. A test first queues the steps for the dialogs in modals_ and the answers to
 * questions in prompter_, then triggers the action, which uses them before it returns. The outcome
 * is compared in up to three places that must agree: the tabs, the ShelfList in the window's state
 * and the names in the stored file. Tab 0 is the All tab and has no entry in the list or the file,
 * so tab n shows shelf n - 1. The last test drives the order dialog without the window.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>

#include "dialogs/swap_bs_dlg.h"
#include "platform/atomic_file.h"
#include "shelf_window_fixture.h"

namespace {

using Names = std::vector<std::u16string>;
using Ids = std::vector<std::u16string>;

const std::u16string kSaveFailed = u"本棚データの保存に失敗しました。";

class ShelfCommandsTest : public ShelfWindowTest {
protected:
    // Three shelves; the update is left running, so that the pause rule shows.
    void SetUp() override {
        ShelfWindowTest::SetUp();
        // Tab 1 holds both books, tab 2 only the second and tab 3 only the first, so the rows
        // alone tell which shelf is shown.
        OpenLibrary({Titled(u"B000000001"), Titled(u"B000000002")},
                    {ShelfOf(u"漫画", {u"B000000001", u"B000000002"}),
                     ShelfOf(u"小説", {u"B000000002"}), ShelfOf(u"雑誌", {u"B000000001"})},
                    false);
        // Without a running update the commands would have nothing to pause, and the checks for
        // its return would mean nothing.
        ASSERT_NE(window_->State().UpdateTimerId, 0);
    }

    // Every way out of a command that paused the update sets it again with the full minute.
    void ExpectUpdateResumed() {
        // To be called before the clock is moved on, as the time left is the whole interval only
        // right after the timer was set.
        EXPECT_TRUE(timers_.IsArmed(kUpdateTimer));
        EXPECT_EQ(timers_.DueIn(kUpdateTimer), kUpdateIntervalMs);
    }
};

TEST_F(ShelfCommandsTest, NewShelfGoesAtTheEndAndIntoTheFileAtOnce) {
    ClickTab(2);
    const Ids rows = RowIds();
    // The name equals the text of the All tab. That is allowed, since a new name is compared with
    // the shelves and the All tab is not one.
    modals_.Then(TypeName(u"すべて"));
    window_->Menu().newShelf->trigger();
    EXPECT_EQ(TabTexts(), (Names{u"すべて", u"漫画", u"小説", u"雑誌", u"すべて"}));
    EXPECT_EQ(window_->State().ShelfList.back().name, u"すべて");
    EXPECT_TRUE(window_->State().ShelfList.back().books.empty());
    EXPECT_EQ(Tabs().currentIndex(), 2) << "the new shelf is not selected";
    EXPECT_EQ(RowIds(), rows);
    EXPECT_EQ(StoredNames(), (Names{u"漫画", u"小説", u"雑誌", u"すべて"}));
    EXPECT_TRUE(prompter_.shown.empty());
    ExpectUpdateResumed();
}

struct RefusedName {
    const char* name;
    std::u16string typed;
    std::u16string message;
    // The tab shown after the refusal: 2 when the name belongs to the second shelf, which is then
    // brought up, and 0, where the test began, when there is no name.
    int selectedAfter;
};

// GoogleTest finds this by the argument's type and prints the case's name in its messages instead
// of the bytes of the struct.
void PrintTo(const RefusedName& c, std::ostream* out) { *out << c.name; }

class RefusedNameTest : public ShelfCommandsTest,
                        public testing::WithParamInterface<RefusedName> {};

TEST_P(RefusedNameTest, NewShelfIsRefused) {
    modals_.Then(TypeName(GetParam().typed));
    window_->Menu().newShelf->trigger();
    EXPECT_EQ(prompter_.Texts(), Names{GetParam().message});
    EXPECT_EQ(prompter_.shown.at(0).icon, PromptIcon::Warning);
    // Nothing was added: three shelves, and four tabs with the All tab.
    EXPECT_EQ(window_->State().ShelfList.size(), 3u);
    EXPECT_EQ(Tabs().count(), 4);
    EXPECT_EQ(Tabs().currentIndex(), GetParam().selectedAfter);
    // Only a duplicate leads to another tab, so only then must the rows have changed to those of
    // the shelf that has the name.
    if (GetParam().selectedAfter > 0) {
        EXPECT_EQ(RowIds(), IdsOf(ShelfAt(GetParam().selectedAfter).books));
        EXPECT_EQ(window_->State().ScrollRestorePending, 1);
    }
    ExpectUpdateResumed();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedNameTest,
    testing::Values(
        RefusedName{"Empty", u"",
                    u"名前のない本棚を作ることはできません。\r\n\r\n本棚の作成を中止しました。", 0},
        RefusedName{"Duplicate", u"小説",
                    u"\"小説\"という本棚はすでにあります。\r\n\r\n本棚の作成を中止しました。", 2},
        // The shelf data file keeps no blanks around a name: these would load as another.
        RefusedName{"BlanksOnly", u" \t ",
                    u"名前のない本棚を作ることはできません。\r\n\r\n本棚の作成を中止しました。", 0},
        RefusedName{"DuplicateOnceTrimmed", u" 小説\t",
                    u"\"小説\"という本棚はすでにあります。\r\n\r\n本棚の作成を中止しました。", 2}));

TEST_F(ShelfCommandsTest, NewShelfTakesTheNameItWillLoadAs) {
    // The blanks at both ends are cut and the line break inside becomes one blank. The tab must
    // show the name in this form at once, or it would change at the next start.
    modals_.Then(TypeName(u"  新しい\n棚\t"));
    window_->Menu().newShelf->trigger();
    EXPECT_TRUE(prompter_.shown.empty());
    EXPECT_EQ(TabTexts().back(), u"新しい 棚");
    EXPECT_EQ(StoredNames(), (Names{u"漫画", u"小説", u"雑誌", u"新しい 棚"}));
}

TEST_F(ShelfCommandsTest, NamesDifferByEveryUnit) {
    // Unlike the search, which takes these spellings for one, shelf names are compared exactly:
    // full-width, capital and small letters make three shelves, and "漫 画" is not the "漫画" already
    // there. Three shelves and four new ones give seven.
    for (const char16_t* name : {u"ｍａｎｇａ", u"MANGA", u"manga", u"漫 画"}) {
        modals_.Then(TypeName(name));
        window_->Menu().newShelf->trigger();
    }
    EXPECT_TRUE(prompter_.shown.empty());
    EXPECT_EQ(window_->State().ShelfList.size(), 7u);
}

TEST_F(ShelfCommandsTest, CancelChangesNothing) {
    // A name is typed and the dialog is then left by its cancel button, so the text must be
    // dropped.
    modals_.Then(TypeName(u"新しい棚", "cancelButton"));
    window_->Menu().newShelf->trigger();
    // Proves that the dialog did open; otherwise the unchanged tabs would say nothing about
    // cancelling.
    EXPECT_EQ(modals_.runs, 1);
    EXPECT_EQ(Tabs().count(), 4);
    ExpectUpdateResumed();
}

TEST_F(ShelfCommandsTest, DoubleClickOnTheWindowAsksForANewShelf) {
    modals_.Then(TypeName(u"新しい棚"));
    // Beside the ▲ ▼ buttons, above the tabs: the window's own surface.
    auto* surface = window_->findChild<QWidget*>(QStringLiteral("client"));
    ASSERT_NE(surface, nullptr);
    QTest::mouseDClick(surface, Qt::LeftButton, {}, QPoint(400, 15));
    EXPECT_EQ(modals_.runs, 1);
    EXPECT_EQ(TabTexts().back(), u"新しい棚");
}

TEST_F(ShelfCommandsTest, RenameChangesTheTabAndTheFile) {
    ClickTab(2);
    QString caption;
    // The step runs while trigger() is still on the stack, so it can write to the local caption by
    // reference. It also checks that the field starts with the shelf's present name.
    modals_.Then([&caption](QDialog& dialog) {
        caption = dialog.windowTitle();
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("nameEdit"));
        EXPECT_EQ(edit->text(), QString::fromUtf16(u"小説"));
        edit->setText(QString::fromUtf16(u"文庫"));
        dialog.findChild<QPushButton*>(QStringLiteral("createButton"))->click();
    });
    window_->Menu().renameShelf->trigger();
    EXPECT_EQ(caption, QString::fromUtf16(u"本棚の名前を変更する"));
    EXPECT_EQ(TabTexts(), (Names{u"すべて", u"漫画", u"文庫", u"雑誌"}));
    EXPECT_EQ(Tabs().currentIndex(), 2);
    EXPECT_EQ(StoredNames(), (Names{u"漫画", u"文庫", u"雑誌"}));
    ExpectUpdateResumed();
}

TEST_F(ShelfCommandsTest, RenameToAnExistingNameShowsThatShelf) {
    ClickTab(1);
    // One step for each of the next two runs. The first name belongs to tab 3, which is then
    // shown; the second is the shelf's own, which is refused like any other that exists.
    modals_.Then(TypeName(u"雑誌")).Then(TypeName(u"漫画"));
    window_->Menu().renameShelf->trigger();
    EXPECT_EQ(Tabs().currentIndex(), 3);
    EXPECT_EQ(RowIds(), IdsOf(ShelfAt(3).books));
    ClickTab(1);
    window_->Menu().renameShelf->trigger();  // its own name
    // The prompter keeps the messages of all runs in order, so both refusals are compared
    // together.
    EXPECT_EQ(
        prompter_.Texts(),
        (Names{u"\"雑誌\"という本棚はすでにあります。\r\n\r\n本棚の名前の変更を中断しました。",
               u"\"漫画\"という本棚はすでにあります。\r\n\r\n本棚の名前の変更を中断しました。"}));
    EXPECT_EQ(TabTexts(), (Names{u"すべて", u"漫画", u"小説", u"雑誌"}));

    modals_.Then(TypeName(u""));
    window_->Menu().renameShelf->trigger();
    EXPECT_EQ(prompter_.Texts().back(),
              u"本棚の名前は必ずつけてください。名前のない本棚を作ることはできません。\r\n\r\n"
              u"本棚の名前の変更を中断しました。");
    EXPECT_EQ(ShelfAt(1).name, u"漫画");
}

TEST_F(ShelfCommandsTest, RenameTakesTheNameItWillLoadAs) {
    ClickTab(2);
    // From tab 2, "小説 " is cut to the shelf's own name and refused, which leaves tab 2 selected
    // for the next run. The second name is empty once cut. The third becomes "文庫 本", with one
    // blank for the pair \r\n, and is taken, so three runs give two messages.
    modals_.Then(TypeName(u"小説 ")).Then(TypeName(u" \t")).Then(TypeName(u"\t文庫\r\n本 "));
    for (int run = 0; run < 3; ++run) window_->Menu().renameShelf->trigger();
    EXPECT_EQ(
        prompter_.Texts(),
        (Names{u"\"小説\"という本棚はすでにあります。\r\n\r\n本棚の名前の変更を中断しました。",
               u"本棚の名前は必ずつけてください。名前のない本棚を作ることはできません。\r\n\r\n"
               u"本棚の名前の変更を中断しました。"}));
    EXPECT_EQ(TabTexts(), (Names{u"すべて", u"漫画", u"文庫 本", u"雑誌"}));
    EXPECT_EQ(StoredNames(), (Names{u"漫画", u"文庫 本", u"雑誌"}));
}

TEST_F(ShelfCommandsTest, RenameAndDeleteDoNothingOnTheAllTab) {
    // The number of times the timer was set is compared, because a pause followed by a restart
    // would leave it armed as well and go unnoticed.
    const int sets = timers_.SetCount(kUpdateTimer);
    window_->Menu().renameShelf->trigger();
    window_->Menu().deleteShelf->trigger();
    EXPECT_EQ(modals_.runs, 0);
    EXPECT_TRUE(prompter_.shown.empty());
    EXPECT_EQ(timers_.SetCount(kUpdateTimer), sets) << "the update was not paused";
}

struct Deletion {
    const char* name;
    std::vector<int> deleted;  // tabs deleted one after the other
    // The following shelf moves into the gap and is selected: with tab 2 of 3 deleted, tab 2 is
    // now "雑誌". Deleting the last tab selects the one before it, and with no shelf left the All
    // tab is shown.
    int selectedAfter;
    Names tabsAfter;
};

void PrintTo(const Deletion& c, std::ostream* out) { *out << c.name; }

class DeletionTest : public ShelfCommandsTest, public testing::WithParamInterface<Deletion> {};

TEST_P(DeletionTest, SelectsTheNextTab) {
    // The numbers count the tabs as they stand at that moment. {3, 2, 1} works from the end, so no
    // deletion shifts a tab still to be deleted. Each deletion asks once and so needs its own Yes.
    for (int tab : GetParam().deleted) {
        ClickTab(tab);
        prompter_.Answer(PromptAnswer::Yes);
        window_->Menu().deleteShelf->trigger();
    }
    EXPECT_EQ(TabTexts(), GetParam().tabsAfter);
    EXPECT_EQ(Tabs().currentIndex(), GetParam().selectedAfter);
    // The expected rows are taken from the state for the tab that should be selected, whether that
    // is a shelf or the All tab, so a list still showing the deleted shelf is noticed.
    const BookRecords* shown = BooksForTab(window_->State().BookList, window_->State().ShelfList,
                                           GetParam().selectedAfter);
    ASSERT_NE(shown, nullptr);
    Ids expected;
    // A book whose getted is 0 has no row, so it is left out of the expected ones.
    for (const BookRecord& book : *shown)
        if (book.getted != 0) expected.push_back(book.ID);
    EXPECT_EQ(RowIds(), expected);
    EXPECT_EQ(List().TopIndex(), 0);
    // All names but the first, which is the All tab. When that is the only one, the range is empty
    // and the file must hold no shelf.
    Names stored(GetParam().tabsAfter.begin() + 1, GetParam().tabsAfter.end());
    EXPECT_EQ(StoredNames(), stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeletionTest,
                         testing::Values(Deletion{"Middle", {2}, 2, {u"すべて", u"漫画", u"雑誌"}},
                                         Deletion{"Last", {3}, 2, {u"すべて", u"漫画", u"小説"}},
                                         Deletion{"Every", {3, 2, 1}, 0, {u"すべて"}}));

TEST_F(ShelfCommandsTest, DeleteAsksWithTheNameAndNoKeepsTheShelf) {
    ClickTab(1);
    window_->Menu().deleteShelf->trigger();  // unscripted: No
    ASSERT_EQ(prompter_.shown.size(), 1u);
    EXPECT_EQ(prompter_.shown[0].text, u"漫画\r\n\r\nこの本棚を消去します。よろしいですか？");
    EXPECT_EQ(prompter_.shown[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(prompter_.shown[0].icon, PromptIcon::None);
    EXPECT_EQ(Tabs().count(), 4);
    ExpectUpdateResumed();
}

TEST_F(ShelfCommandsTest, ADeletedShelfStaysDeletedAfterAScan) {
    ClickTab(1);
    prompter_.Answer(PromptAnswer::Yes);
    window_->Menu().deleteShelf->trigger();
    // The update from SetUp is still running, so it is stopped before it is started again. The
    // books' folders are still in place, and the scan that finds them must not bring their shelf
    // back.
    window_->StopUpdate();
    window_->Menu().startUpdate->trigger();  // 開始: the content folder is scanned again
    EXPECT_EQ(TabTexts(), (Names{u"すべて", u"小説", u"雑誌"}));
    EXPECT_EQ(window_->State().ShelfList.size(), 2u);
    // A book taken off a shelf stays off as well.
    window_->State().ShelfList.front().books.clear();
    // The same for a single book: the shelf was emptied directly in the state, without a command,
    // and the scan has to leave it empty.
    window_->StopUpdate();
    window_->Menu().startUpdate->trigger();
    EXPECT_TRUE(window_->State().ShelfList.front().books.empty());
}

TEST_F(ShelfCommandsTest, AFailedSaveIsReportedAndTriedAgainAtTheNextChange) {
    {
        // The fault lasts until the end of this block, so it hits the first save and is gone
        // before the second.
        const ScopedWriteFault fullDisk(0);
        modals_.Then(TypeName(u"一"));
        window_->Menu().newShelf->trigger();
    }
    EXPECT_EQ(prompter_.Texts(), Names{kSaveFailed});
    EXPECT_EQ(StoredNames(), (Names{u"漫画", u"小説", u"雑誌"})) << "the old file is kept";
    modals_.Then(TypeName(u"二"));
    window_->Menu().newShelf->trigger();
    // A save writes the whole list. The shelf "一" stayed in the state after the failure, so it
    // reaches the file together with "二".
    EXPECT_EQ(StoredNames(), (Names{u"漫画", u"小説", u"雑誌", u"一", u"二"}));
}

// The shelf order dialog, driven through its own buttons.
ScriptedModals::Step Reorder(std::vector<std::pair<int, const char*>> presses, const char* end) {
    // The presses are captured by copy, as the step runs only after Reorder has returned.
    return [presses, end](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("shelfOrderList"));
        ASSERT_NE(list, nullptr);
        for (const auto& [row, button] : presses) {
            // A negative row leaves the selection as it is, so the button acts again on the name
            // that was moved last.
            if (row >= 0) list->setCurrentRow(row);
            dialog.findChild<QPushButton*>(QString::fromLatin1(button))->click();
        }
        dialog.findChild<QPushButton*>(QString::fromLatin1(end))->click();
    };
}

TEST_F(ShelfCommandsTest, ReorderKeepsTheShownShelfSelectedAndStartsShelvesAtTheTop) {
    ClickTab(2);  // 小説
    const Ids rows = RowIds();
    // Every position is made other than 0 beforehand, so that a reset can be told from a value
    // never touched. The shelves must go back to 0 while the All tab keeps its 3.
    for (ShelfRecord& shelf : window_->State().ShelfList) shelf.scrolly = 4;
    window_->State().AllScrollY = 3;
    // "雑誌" goes up twice: from 漫画, 小説, 雑誌 to 漫画, 雑誌, 小説 and then to 雑誌, 漫画, 小説. The shown shelf
    // "小説" thereby moves from tab 2 to tab 3, and the selection must follow it.
    modals_.Then(Reorder({{2, "upButton"}, {-1, "upButton"}}, "okButton"));
    window_->Menu().orderShelves->trigger();
    EXPECT_EQ(TabTexts(), (Names{u"すべて", u"雑誌", u"漫画", u"小説"}));
    EXPECT_EQ(Tabs().currentIndex(), 3);
    EXPECT_EQ(RowIds(), rows);
    for (const ShelfRecord& shelf : window_->State().ShelfList) EXPECT_EQ(shelf.scrolly, 0);
    EXPECT_EQ(window_->State().AllScrollY, 3);
    // "漫画" is now tab 2. Its books must have moved with it in their order and with all their data,
    // down to a comment of two lines.
    EXPECT_EQ(IdsOf(ShelfAt(2).books), (Ids{u"B000000001", u"B000000002"}));
    EXPECT_EQ(ShelfAt(2).books.back().comment, u"感想 B000000002\r\n二行目");
    EXPECT_EQ(StoredNames(), (Names{u"雑誌", u"漫画", u"小説"}));
    ExpectUpdateResumed();
}

TEST_F(ShelfCommandsTest, ReorderCancelledOrWithNothingToOrderChangesNothing) {
    // The order is changed inside the dialog before it is cancelled, so this shows that its moves
    // do not reach the window until OK.
    modals_.Then(Reorder({{0, "downButton"}}, "cancelButton"));
    window_->Menu().orderShelves->trigger();
    EXPECT_EQ(TabTexts(), (Names{u"すべて", u"漫画", u"小説", u"雑誌"}));
    EXPECT_EQ(Tabs().currentIndex(), 0);

    // Tab 3 goes before tab 2, so the second number still fits, and one shelf is left.
    for (int tab : {3, 2}) {
        ClickTab(tab);
        prompter_.Answer(PromptAnswer::Yes);
        window_->Menu().deleteShelf->trigger();
    }
    window_->Menu().orderShelves->trigger();
    EXPECT_EQ(modals_.runs, 1) << "one shelf: no dialog";
    ExpectUpdateResumed();
}

TEST(CSwapBsDlg, ButtonsMoveTheSelectedNameWithinTheEnds) {
    CSwapBsDlg dialog;
    // The names are given before the dialog is shown, and the same member is read back for the new
    // order.
    dialog.m_names = {u"A", u"B", u"C"};
    dialog.show();
    QListWidget& list = dialog.List();
    EXPECT_TRUE(list.selectedItems().isEmpty());
    dialog.OnMoveUp();  // nothing selected
    list.setCurrentRow(0);
    dialog.OnMoveUp();  // the first cannot go up
    EXPECT_EQ(dialog.m_names, (Names{u"A", u"B", u"C"}));
    // The selection travels with the name: A, B, C becomes B, A, C and then B, C, A. If it stayed
    // on row 0, the second press would only undo the first.
    dialog.OnMoveDown();
    dialog.OnMoveDown();
    EXPECT_EQ(dialog.m_names, (Names{u"B", u"C", u"A"}));
    EXPECT_EQ(list.currentRow(), 2);
    dialog.OnMoveDown();  // the last cannot go down
    EXPECT_EQ(dialog.m_names, (Names{u"B", u"C", u"A"}));
    // The list on screen must have followed the moves too, not only m_names.
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("B"));
    EXPECT_EQ(list.item(2)->text(), QStringLiteral("A"));
}

}  // namespace
