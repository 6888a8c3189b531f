/*
 * Checks how the book list answers its context menu, keys and double-clicks. Tests start from a
 * window holding three books and three shelves, act through the list, its commands or
 * OpenBookFile, and then read the menu's entries or what shell_ and prompter_ have recorded. Those
 * two records grow during a test, so later counts include the earlier steps.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>

#include "library/paths.h"
#include "shelf_window_fixture.h"

namespace {

using Ids = std::vector<std::u16string>;

class ListInputTest : public ShelfWindowTest {
protected:
    void SetUp() override {
        ShelfWindowTest::SetUp();
        // Tab 0 lists the whole library and tab k shows shelf k, so ClickTab(2) below lands on 二,
        // which holds B000000002.
        OpenLibrary({Titled(u"B000000001"), Titled(u"B000000002"), Titled(u"B000000003")},
                    {ShelfOf(u"一", {u"B000000001"}), ShelfOf(u"二", {u"B000000002"}),
                     ShelfOf(u"三", {})});
    }

    // Enabled state of every entry of the context menu, by object name.
    std::map<QString, bool> MenuEntries() {
        std::map<QString, bool> entries;
        const std::unique_ptr<QMenu> menu = window_->BuildContextMenu();
        // The search is recursive, so entries inside submenus are found too; actions without a
        // name are skipped. Reading an absent name from the result with [] yields false, the same
        // as a greyed entry.
        for (QAction* action : menu->findChildren<QAction*>())
            if (!action->objectName().isEmpty()) entries[action->objectName()] = action->isEnabled();
        return entries;
    }

    // Must match the path the window builds: B000000001 gives
    // ContentFolder/B000000001_EBOK/B000000001_EBOK.azw.
    std::u16string BookFile(const std::u16string& id) {
        return ContentFolder + u"/" + id + u"_EBOK/" + id + u"_EBOK.azw";
    }
};

TEST_F(ListInputTest, ContextMenuGreysWhatCannotApply) {
    List().SelectRows({1});
    std::map<QString, bool> entries = MenuEntries();
    EXPECT_TRUE(entries[QStringLiteral("openBookCommandEntry")]);
    EXPECT_FALSE(entries[QStringLiteral("removeFromShelfCommandEntry")]);
    for (int k = 1; k <= 3; ++k) EXPECT_TRUE(entries[QStringLiteral("shelfEntry%1").arg(k)]);
    EXPECT_TRUE(entries[QStringLiteral("refetchCommandEntry")]);
    EXPECT_TRUE(entries[QStringLiteral("editDataCommandEntry")]);

    ClickTab(2);
    entries = MenuEntries();  // nothing selected on the shelf
    // Removal depends on a shelf being shown, not on a selection; in the All tab it was greyed
    // even with a book selected.
    EXPECT_TRUE(entries[QStringLiteral("removeFromShelfCommandEntry")]);
    EXPECT_TRUE(entries[QStringLiteral("shelfEntry1")]);
    // The shelf on display is no target for its own books.
    EXPECT_FALSE(entries[QStringLiteral("shelfEntry2")]);
    EXPECT_TRUE(entries[QStringLiteral("shelfEntry3")]);
    EXPECT_FALSE(entries[QStringLiteral("openBookCommandEntry")]);

    ClickTab(0);
    List().SelectRows({0, 2});
    entries = MenuEntries();
    // Two selected rows grey these entries, although Enter in the list still opens the first of
    // several.
    for (const char* name : {"openBookCommandEntry", "refetchCommandEntry", "editDataCommandEntry"})
        EXPECT_FALSE(entries[QString::fromLatin1(name)]) << name;
}

TEST_F(ListInputTest, ContextMenuListsShelvesUnderTheirNames) {
    const std::unique_ptr<QMenu> menu = window_->BuildContextMenu();
    auto* shelves = menu->findChild<QMenu*>(QStringLiteral("moveToShelfMenu"));
    ASSERT_NE(shelves, nullptr);
    QStringList texts;
    for (QAction* action : shelves->actions()) texts << action->text();
    // The entry that takes a book off its shelf comes first, so shelf k stands at index k.
    EXPECT_EQ(texts, (QStringList{QString::fromUtf16(u"（外す）"), QString::fromUtf16(u"一"),
                                  QString::fromUtf16(u"二"), QString::fromUtf16(u"三")}));
}

TEST_F(ListInputTest, EnterOpensTheFirstSelectedBookAndEscapeKeepsTheWindow) {
    QTest::keyClick(&List(), Qt::Key_Return);  // nothing selected
    EXPECT_TRUE(shell_.requests.empty());
    List().SelectRows({0, 1, 2});
    QTest::keyClick(&List(), Qt::Key_Return);
    // Three rows are selected but only one request arrives, for the topmost. The id is read from
    // the row, so the test does not depend on the sort order.
    EXPECT_EQ(shell_.requests, (Ids{u"open " + BookFile(window_->BookIdOfRow(0))}));
    QTest::keyClick(&List(), Qt::Key_Escape);
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    EXPECT_TRUE(window_->isVisible());
}

TEST_F(ListInputTest, DoubleClickOpensFromTheCoverAndEditsFromTheText) {
    int edits = 0;
    QObject::connect(window_->Commands().editData, &QAction::triggered, [&edits] { ++edits; });
    const auto doubleClick = [this](int row, int column) {
        // visualRect gives viewport coordinates, which is why the mouse events go to the viewport
        // and not to the list itself.
        const QRect cell = List().visualRect(List().Rows().index(row, column));
        // What a mouse sends: a click, then a press that is a double-click.
        QWidget* surface = List().viewport();
        QTest::mouseClick(surface, Qt::LeftButton, {}, cell.center());
        QTest::mousePress(surface, Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(surface, Qt::LeftButton, {}, cell.center());
        QTest::mouseRelease(surface, Qt::LeftButton, {}, cell.center());
    };
    doubleClick(1, 0);
    EXPECT_EQ(shell_.requests, (Ids{u"open " + BookFile(window_->BookIdOfRow(1))}));
    doubleClick(2, 1);
    EXPECT_EQ(edits, 1);
    // The double-click on the text column added no request; the one counted is still that of row
    // 1's cover.
    EXPECT_EQ(shell_.requests.size(), 1u);
}

TEST_F(ListInputTest, ABookThatCannotBeOpenedSaysWhy) {
    List().SelectRows({0});
    const std::u16string file = BookFile(window_->BookIdOfRow(0));
    shell_.openResult = OpenFileResult::NotFound;
    window_->Commands().open->trigger();
    shell_.openResult = OpenFileResult::NoWine;
    window_->Commands().open->trigger();
    ASSERT_EQ(prompter_.shown.size(), 2u);
    EXPECT_EQ(prompter_.shown[0].text, u"本のファイルが見つかりません。\r\n\r\n" + file);
    EXPECT_EQ(prompter_.shown[1].text,
              u"本を開くための Wine が見つかりません。\r\n\r\n"
              u"Wine をインストールしてから、もう一度開いてください。");
    EXPECT_EQ(prompter_.shown[1].icon, PromptIcon::Warning);
}

TEST_F(ListInputTest, ABookIdThatLeavesItsFolderIsNeverOpened) {
    // In the usual pattern this id would give ContentFolder/../../x_EBOK/../../x_EBOK.azw, which
    // climbs out of the content folder. The window must show one message and send the shell
    // nothing.
    BookRecord odd = Titled(u"../../x");
    window_->OpenBookFile(odd);
    EXPECT_TRUE(shell_.requests.empty());
    ASSERT_EQ(prompter_.shown.size(), 1u);
}

}  // namespace
