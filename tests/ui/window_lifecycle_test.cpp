/*
 * Runs the main window from start-up to close and checks its title, menu, timers, list and saved
 * files. Each test prepares files, calls Open, then drives the window through menu actions, key
 * clicks, a close or the manual clock. Steps run inside the timer tick, so when Advance returns,
 * the results of a step can be checked at once. What a close saved is read back from disk and
 * compared as UTF-16 bytes.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "library/paths.h"
#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "ui/shelf_tab_control.h"
#include "window_fixture.h"

namespace {

const QString kCaption = QString::fromUtf16(u"Duzi Zovev ira Vazazo Zavizu - とめしぇる 0.7");
const QString kUpdating = kCaption + QString::fromUtf16(u" - データのアップデート中...");

using WindowLifecycleTest = WindowTest;

// Gives the text's bytes as they lie in memory, two per unit, so they match the stored files on a
// little-endian host. QByteArray copies them, so a temporary string may be passed.
QByteArray Utf16Le(const std::u16string& text) {
    return QByteArray(reinterpret_cast<const char*>(text.data()),
                      static_cast<qsizetype>(text.size() * 2));
}

TEST_F(WindowLifecycleTest, StartUpOpensTheAllTabAndStartsTheUpdate) {
    QFile::remove(QString::fromStdU16String(Folder() + u"tomeshel.ini"));
    // This variable outlasts a window and may still hold the folder of an earlier test. Emptied
    // here, it can only be filled again by the start-up under test.
    ContentFolder = u"";
    CtomeshelDlg& window = Open();
    // Without a settings file: top left corner, 800 x 600, default content folder.
    EXPECT_EQ(window.frameGeometry(), QRect(0, 0, 800, 600));
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(ContentFolder.empty());
    EXPECT_EQ(window.TabBar().count(), 1);
    EXPECT_EQ(window.TabBar().tabText(0), QString::fromUtf16(u"すべて"));
    EXPECT_EQ(window.State().BaseCaption, kCaption.toStdU16String());
    EXPECT_EQ(window.State().Paths.SettingsPath, Folder() + u"tomeshel.ini");
    EXPECT_NE(window.State().NewBadge, 0u);
    EXPECT_EQ(timers_.IntervalOf(kScrollTimer), kScrollIntervalMs);
    EXPECT_TRUE(timers_.IsArmed(kScrollTimer));
}

TEST_F(WindowLifecycleTest, FirstStepLoadsStoredBooksAndStopsWhenNothingIsLeft) {
    // Each book needs both halves: the folder in the content folder puts its ID on the list, and
    // the data file lets the step load it without a fetch.
    for (const char16_t* id : {u"B000000001", u"B000000002"}) {
        AddBookFolder(id);
        StoreBook(Book(id, std::u16string(u"題 ") + id), {90, 120});
    }
    CtomeshelDlg& window = Open();
    EXPECT_EQ(window.windowTitle(), kUpdating);
    EXPECT_FALSE(window.Menu().startUpdate->isEnabled());
    EXPECT_TRUE(window.Menu().stopUpdate->isEnabled());
    EXPECT_EQ(timers_.DueIn(kUpdateTimer), kFirstUpdateDelayMs);
    // Start-up only arms the timer; no row appears before the first tick.
    EXPECT_EQ(window.List().Rows().rowCount(), 0);

    // One tick loads both books, finds nothing left to fetch and ends the update, all before
    // Advance returns.
    timers_.Advance(kFirstUpdateDelayMs);
    ASSERT_EQ(window.List().Rows().rowCount(), 2);
    // Loaded in list order, each put at the top.
    const BookRecord& last = window.State().BookList.back();
    EXPECT_EQ(window.List().Rows().Text(0, 1), QString::fromStdU16String(last.title));
    // The first book went in at row 0 and was pushed down to row 1 by the second.
    EXPECT_EQ(window.BookIdOfRow(1), window.State().BookList.front().ID);
    EXPECT_EQ(splash_.hides, 1);
    EXPECT_EQ(window.windowTitle(), kCaption);
    EXPECT_TRUE(window.Menu().startUpdate->isEnabled());
    EXPECT_FALSE(window.Menu().stopUpdate->isEnabled());
    EXPECT_EQ(window.State().UpdateTimerId, 0);
    EXPECT_FALSE(timers_.IsArmed(kUpdateTimer));
}

TEST_F(WindowLifecycleTest, StopCommandEndsTheUpdateAndStartScansAgain) {
    AddBookFolder(u"B000000001");  // never fetched: the update would keep going
    CtomeshelDlg& window = Open();
    // The clock has not moved since Open, so the update is stopped before its first step and no
    // fetch is tried.
    window.Menu().stopUpdate->trigger();
    EXPECT_EQ(window.windowTitle(), kCaption);
    EXPECT_TRUE(window.Menu().startUpdate->isEnabled());
    EXPECT_FALSE(window.Menu().stopUpdate->isEnabled());
    EXPECT_FALSE(timers_.IsArmed(kUpdateTimer));

    // With the list emptied, the one book found below must come from a new scan of the content
    // folder.
    window.State().BookList.clear();
    window.Menu().startUpdate->trigger();
    EXPECT_EQ(window.State().BookList.size(), 1u);
    EXPECT_EQ(window.windowTitle(), kUpdating);
    EXPECT_EQ(timers_.DueIn(kUpdateTimer), kFirstUpdateDelayMs);
    EXPECT_FALSE(window.Menu().startUpdate->isEnabled());
}

TEST_F(WindowLifecycleTest, UnlistableContentFolderStartsNothingAndKeepsStoredShelves) {
    StoreShelves({ShelfRecord{u"お気に入り", {Book(u"B000000001")}, 0}});
    WriteSettings(u"content-path = " + Folder() + u"no such folder\r\n");
    CtomeshelDlg& window = Open();
    EXPECT_EQ(window.windowTitle(), kCaption);  // no update, so no suffix
    EXPECT_EQ(window.State().UpdateTimerId, 0);
    EXPECT_FALSE(timers_.IsArmed(kUpdateTimer));
    EXPECT_TRUE(window.Menu().startUpdate->isEnabled());
    // Only the All tab is shown although a shelf is stored. A close that saved just the visible
    // tabs would lose that shelf, which the check of the file below would catch.
    EXPECT_EQ(window.TabBar().count(), 1);
    EXPECT_EQ(splash_.hides, 1);  // no update step will ever hide it

    window.close();
    QFile stored(QString::fromStdU16String(Folder() + u"tomeshel.dat"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_TRUE(stored.readAll().contains(Utf16Le(u"shelf.name = お気に入り\r\n")));
}

TEST_F(WindowLifecycleTest, ListStaysInsideTheTabControlWhenResized) {
    CtomeshelDlg& window = Open();
    for (const QSize size : {QSize(900, 700), QSize(300, 200)}) {
        window.resize(size);
        const QRect tab = window.TabControl().geometry();
        // The list keeps 8 pixels from the left, top and right edges and 32 from the bottom: a tab
        // control of 300 x 200 leaves it 284 x 160.
        EXPECT_EQ(window.List().geometry(), tab.adjusted(8, 8, -8, -32)) << size.width();
    }
}

TEST_F(WindowLifecycleTest, EscapeAndEnterDoNotEndTheWindow) {
    CtomeshelDlg& window = Open();
    QTest::keyClick(&window.List(), Qt::Key_Escape);
    QTest::keyClick(&window.List(), Qt::Key_Return);
    EXPECT_TRUE(window.isVisible());
    // SetUp writes no shelf file, so one found here would mean that a key had run the closing
    // saves.
    EXPECT_FALSE(QFile::exists(QString::fromStdU16String(Folder() + u"tomeshel.dat")));
}

TEST_F(WindowLifecycleTest, EveryWayOfClosingSavesSettingsAndShelves) {
    for (const bool byMenu : {false, true}) {
        SCOPED_TRACE(byMenu ? "menu" : "close box");
        // Removed in each round, so that the file found after the close was written by that close
        // and not by the round before.
        QFile::remove(QString::fromStdU16String(Folder() + u"tomeshel.dat"));
        CtomeshelDlg& window = Open();
        window.move(40, 30);
        if (byMenu)
            window.Menu().exit->trigger();
        else
            window.close();
        EXPECT_FALSE(window.isVisible());

        QFile settings(QString::fromStdU16String(Folder() + u"tomeshel.ini"));
        ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
        // The position comes from the move above. The width is the default 800, since the settings
        // from SetUp name only the content folder.
        EXPECT_TRUE(settings.readAll().startsWith(Utf16Le(u"x = 40\r\ny = 30\r\nwidth = 800\r\n")));
        EXPECT_TRUE(QFile::exists(QString::fromStdU16String(Folder() + u"tomeshel.dat")));
        // Open constructs the new window before its assignment destroys the old one, so without
        // this the two rounds would overlap.
        window_.reset();
    }
}

TEST_F(WindowLifecycleTest, ShutdownSavesSettingsFirstAndFinishesDespiteFailures) {
    // Folders standing where the files go make both saves fail.
    StoreShelves({});
    CtomeshelDlg& window = Open();
    // The swap waits until Open has read the real files. Both exist by then, one from SetUp and
    // one from StoreShelves, as the asserted remove requires. The inner folder x keeps each
    // blocking folder from being empty.
    for (const char* file : {"tomeshel.ini", "tomeshel.dat"}) {
        ASSERT_TRUE(QFile::remove(dir_.filePath(QString::fromLatin1(file))));
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QString::fromLatin1(file) + QStringLiteral("/x")));
    }
    // The window goes first and the saves follow.
    bool shownOverTheWindow = false;
    // The flag gathers over all messages, so a single one shown over a visible window fails the
    // test.
    prompter_.onShow = [&](const std::u16string&) { shownOverTheWindow |= window.isVisible(); };
    window.close();
    EXPECT_FALSE(shownOverTheWindow);
    // Two texts in this order show that the settings are saved first and that their failure does
    // not keep the shelves from being tried.
    EXPECT_EQ(prompter_.Texts(),
              (std::vector<std::u16string>{u"iniファイルの保存に失敗しました。",
                                           u"本棚データの保存に失敗しました。"}));
    EXPECT_FALSE(window.isVisible());
}

// A close asked for while a context menu is open (by the window manager, or at logout) ends
// the menu too, and with it the program.
TEST_F(WindowLifecycleTest, CloseWhileAContextMenuIsOpenEndsTheMenu) {
    CtomeshelDlg& window = Open();
    // ShowContextMenu holds the test until the menu ends, so the close is queued beforehand and
    // runs from the menu's own event loop.
    QTimer::singleShot(0, &window, [&] { window.close(); });
    // Only a menu the close left open is still there when this fires.
    bool leftOpen = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            leftOpen = true;
            // Closing the menu lets ShowContextMenu return, so the test fails on leftOpen instead
            // of hanging.
            popup->close();
        }
    });
    // Thirty seconds is only an upper bound. When the close works, the watchdog is destroyed at
    // the end of the test without firing.
    watchdog.start(30000);
    window.ShowContextMenu(window.mapToGlobal(QPoint(40, 80)));
    EXPECT_FALSE(leftOpen);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(QFile::exists(QString::fromStdU16String(Folder() + u"tomeshel.ini")));
}

}  // namespace
