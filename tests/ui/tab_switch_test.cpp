#include <gtest/gtest.h>

#include <QApplication>
#include <QKeySequence>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>

#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "ui/dialog_state.h"
#include "window_fixture.h"

namespace {

ShelfRecord Shelf(const std::u16string& name, int books, int scrolly = 0) {
    ShelfRecord shelf{name, {}, scrolly};
    for (int i = 0; i < books; ++i) {
        std::u16string id = u"S00000000" + std::u16string(1, u'0' + i % 10);
        id[7] = u'0' + i / 10;
        shelf.books.push_back(Book(id, u"本 " + id));
    }
    return shelf;
}

// Two shelves of 30 books behind the All tab; the window opens on the All tab.
class TabSwitchTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        StoreShelves({Shelf(u"漫画", 30), Shelf(u"小説", 30, 1000)});
        Open();
        ASSERT_EQ(Tabs().count(), 3);
    }

    QTabBar& Tabs() { return window_->TabBar(); }
    CAnimeListCtrl1& List() { return window_->List(); }

    void ClickTab(int tab) {
        QTest::mouseClick(&Tabs(), Qt::LeftButton, {}, Tabs().tabRect(tab).center());
        ASSERT_EQ(Tabs().currentIndex(), tab);
    }
    void Tick() { timers_.Advance(kScrollIntervalMs); }
};

TEST_F(TabSwitchTest, EachTabGetsItsTopRowBack) {
    ClickTab(1);
    EXPECT_EQ(List().Rows().rowCount(), 30);
    Tick();  // restores the stored 0
    List().ScrollToTopRow(10);
    Tick();  // remembers 10
    EXPECT_EQ(window_->State().ShelfList.front().scrolly, 10);

    ClickTab(0);
    Tick();
    EXPECT_EQ(List().TopIndex(), 0);
    ClickTab(1);
    EXPECT_EQ(List().TopIndex(), 0);  // a refill shows the top until the next tick
    Tick();
    EXPECT_EQ(List().TopIndex(), 10);
    EXPECT_EQ(window_->State().ScrollRestorePending, 0);
}

TEST_F(TabSwitchTest, RememberedRowBeyondTheEndScrollsAsFarAsTheListAllows) {
    ClickTab(2);
    Tick();
    EXPECT_GT(List().TopIndex(), 0);
    EXPECT_EQ(List().TopIndex(), List().verticalScrollBar()->maximum());
}

TEST_F(TabSwitchTest, KeysMoveOneTabWithoutTouchingTheTimers) {
    const int updateSets = timers_.SetCount(kUpdateTimer);
    const int scrollSets = timers_.SetCount(kScrollTimer);

    QTest::keyClick(&List(), Qt::Key_Left);  // on the first tab: nothing
    EXPECT_EQ(Tabs().currentIndex(), 0);
    QTest::keyClick(&List(), Qt::Key_Right);
    EXPECT_EQ(Tabs().currentIndex(), 1);
    EXPECT_EQ(List().Rows().rowCount(), 30);
    EXPECT_EQ(window_->State().ScrollRestorePending, 1);
    QTest::keyClick(&List(), Qt::Key_Right);
    QTest::keyClick(&List(), Qt::Key_Right);  // on the last tab: nothing
    EXPECT_EQ(Tabs().currentIndex(), 2);
    QTest::keyClick(&List(), Qt::Key_Left);
    EXPECT_EQ(Tabs().currentIndex(), 1);

    EXPECT_EQ(timers_.SetCount(kUpdateTimer), updateSets);
    EXPECT_EQ(timers_.SetCount(kScrollTimer), scrollSets);
    EXPECT_EQ(timers_.IntervalOf(kUpdateTimer), kFirstUpdateDelayMs);
}

TEST_F(TabSwitchTest, MouseSwitchRestartsTheUpdateWait) {
    ASSERT_NE(window_->State().UpdateTimerId, 0);
    timers_.Advance(30);
    ClickTab(1);
    EXPECT_EQ(timers_.DueIn(kUpdateTimer), kUpdateIntervalMs);
    EXPECT_EQ(timers_.DueIn(kScrollTimer), kScrollIntervalMs);
    EXPECT_EQ(window_->State().UpdateTimerId, kUpdateTimer);

    // A stopped update stays stopped.
    window_->StopUpdate();
    ClickTab(0);
    EXPECT_FALSE(timers_.IsArmed(kUpdateTimer));
    EXPECT_EQ(window_->State().UpdateTimerId, 0);
}

// The wheel over the tabs changes no shelf: no refill, no scroll restore, no new minute for
// the update.
TEST_F(TabSwitchTest, WheelOverTheTabsChangesNothing) {
    const int updateSets = timers_.SetCount(kUpdateTimer);
    for (const int delta : {-120, 120, -120}) {
        const QPointF at = Tabs().tabRect(0).center();
        QWheelEvent wheel(at, Tabs().mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&Tabs(), &wheel);
        EXPECT_EQ(Tabs().currentIndex(), 0);
    }
    EXPECT_EQ(window_->State().ScrollRestorePending, 0);
    EXPECT_EQ(timers_.SetCount(kUpdateTimer), updateSets);
}

// An "&" in a shelf name is shown as it is and takes no Alt shortcut from the menus.
TEST_F(WindowTest, AmpersandInAShelfNameMakesNoShortcut) {
    StoreShelves({ShelfRecord{u"漫画&B", {}, 0}, ShelfRecord{u"A&&B&", {}, 0}});
    Open();
    QTabBar& tabs = window_->TabBar();
    ASSERT_EQ(tabs.count(), 3);
    for (int tab : {1, 2}) {
        EXPECT_TRUE(QKeySequence::mnemonic(tabs.tabText(tab)).isEmpty()) << tab;
    }
    // What the tab shows once "&&" is drawn as one "&".
    EXPECT_EQ(tabs.tabText(1).replace(QStringLiteral("&&"), QStringLiteral("&")),
              QString::fromStdU16String(u"漫画&B"));
}

}  // namespace
