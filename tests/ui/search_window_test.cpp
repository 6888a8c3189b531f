// The search field of the real window: what it finds, where its filter holds, its keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <set>

#include "fetch/https_client.h"
#include "fetch/store_hosts.h"
#include "tests/support/local_store.h"
#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "ui/search_field.h"
#include "window_fixture.h"

namespace {

using Ids = std::set<std::u16string>;

// Starts from what Book makes and then sets the four texts a search may hit. The ones left out
// stay empty, so each book of the fixture holds a needle in just the field its test is about.
BookRecord Stored(const std::u16string& id, const std::u16string& title,
                  const std::u16string& author = u"", const std::u16string& headline = u"",
                  const std::u16string& comment = u"") {
    BookRecord record = Book(id, title);
    record.author = author;
    record.headline = headline;
    record.comment = comment;
    return record;
}

// Six books of an earlier run, three of them also on the shelf "棚"; the window opens with
// every book loaded, on the All tab.
class SearchWindowTest : public WindowTest {
protected:
    // Folders, records and shelves are all written before Open, so the window starts on them as it
    // would after an earlier run. If the six rows are not there at the end, the fatal assertion
    // keeps the test body from running.
    void SetUp() override {
        WindowTest::SetUp();
        const BookRecord books[] = {
            Stored(u"B000000001", u"ﾏｷﾞの森"),
            Stored(u"B000000002", u"森の本", u"まぎ 太郎"),
            Stored(u"B000000003", u"三冊目", u"", u"", u"一行目\r\nマギの話"),
            Stored(u"B000000004", u"四冊目", u"", u"魔技 | マギ | 本"),
            Stored(u"B000000005", u"無関係"),
            Stored(u"B000000006", u"Magic Tree"),
        };
        ShelfRecord shelf{u"棚", {}, 0};
        for (const BookRecord& book : books) {
            AddBookFolder(book.ID);
            StoreBook(book);
            // The shelf gets just one of the four books that match "マギ", the one book that matches
            // "magic", and one that matches neither. A filter that holds on the shelf therefore
            // gives other rows there than on the All tab.
            if (book.ID == u"B000000001" || book.ID == u"B000000005" || book.ID == u"B000000006")
                shelf.books.push_back(book);
        }
        StoreShelves({shelf});
        Open();
        timers_.Advance(kFirstUpdateDelayMs);
        ASSERT_EQ(window_->List().Rows().rowCount(), 6);
    }

    // The IDs of the rows shown, each read back as the commands read it.
    Ids Shown() {
        // A set compares which books are shown and leaves their order out of the tests. A size
        // check on it counts different IDs, not rows.
        Ids ids;
        for (int row = 0; row < window_->List().Rows().rowCount(); ++row)
            ids.insert(window_->BookIdOfRow(row));
        return ids;
    }
    void Type(const char16_t* text) { window_->SearchBox().setText(QString::fromUtf16(text)); }
    // Goes through a real click in the middle of the tab. The assertion leaves only this helper
    // when it fails; the calling test runs on.
    void ClickTab(int tab) {
        QTabBar& tabs = window_->TabBar();
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(tab).center());
        ASSERT_EQ(tabs.currentIndex(), tab);
    }
};

TEST_F(SearchWindowTest, ThreeSpellingsFindTheSameBooks) {
    // Each of the four holds the word in another field and spelling: half-width katakana in the
    // title, hiragana in the author, full-width katakana on the second line of the comment and in
    // the middle part of the headline.
    const Ids magi{u"B000000001", u"B000000002", u"B000000003", u"B000000004"};
    // The half-width form is three units long, as its voicing mark is a unit of its own, while
    // "マギ" is two; comparing unit by unit would miss it. The last needle shows that blanks around
    // the text do not count.
    for (const char16_t* needle : {u"ﾏｷﾞ", u"マギ", u"まぎ", u" まぎ "}) {
        Type(needle);
        EXPECT_EQ(Shown(), magi) << QString::fromUtf16(needle).toStdString();
    }
    // Case and full-width letters make no difference either, and the second needle matches across
    // the blank inside "Magic Tree".
    for (const char16_t* needle : {u"MAGIC", u"ｍａｇｉｃ ｔ"}) {
        Type(needle);
        EXPECT_EQ(Shown(), Ids{u"B000000006"}) << QString::fromUtf16(needle).toStdString();
    }
    Type(u"見つからない");
    EXPECT_EQ(Shown(), Ids{});
    Type(u"");
    EXPECT_EQ(Shown().size(), 6u);
}

TEST_F(SearchWindowTest, TypedKeysFilterAsTheyCome) {
    QTest::keyClicks(&window_->SearchBox(), QStringLiteral("tree"));
    EXPECT_EQ(Shown(), Ids{u"B000000006"});
    // Backspace makes "tree" into "tre"; Home and Right put the cursor behind the "t", and Delete
    // takes the "r", which leaves "te". No book contains that, so the last check expects no rows.
    QTest::keyClick(&window_->SearchBox(), Qt::Key_Backspace);
    QTest::keyClick(&window_->SearchBox(), Qt::Key_Home);
    QTest::keyClick(&window_->SearchBox(), Qt::Key_Right);
    QTest::keyClick(&window_->SearchBox(), Qt::Key_Delete);
    EXPECT_EQ(window_->SearchBox().text(), QStringLiteral("te"));
    EXPECT_EQ(window_->TabBar().currentIndex(), 0);  // Right moved the cursor, not the tab
    EXPECT_EQ(Shown(), Ids{});
}

TEST_F(SearchWindowTest, FilterHoldsOnAShelfAndAcrossTabSwitches) {
    Type(u"magic");
    // The text was typed on the All tab and is not typed again: the shelf's rows must come up
    // filtered already.
    ClickTab(1);
    EXPECT_EQ(Shown(), Ids{u"B000000006"});
    Type(u"ﾏｷﾞ");
    EXPECT_EQ(Shown(), Ids{u"B000000001"});
    QTest::keyClick(&window_->List(), Qt::Key_Left);
    ASSERT_EQ(window_->TabBar().currentIndex(), 0);
    // The extra parentheses keep the commas between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(Shown(), (Ids{u"B000000001", u"B000000002", u"B000000003", u"B000000004"}));
    QTest::keyClick(&window_->List(), Qt::Key_Right);
    EXPECT_EQ(Shown(), Ids{u"B000000001"});
    Type(u"");
    EXPECT_EQ(Shown(), (Ids{u"B000000001", u"B000000005", u"B000000006"}));
}

TEST_F(SearchWindowTest, EscEmptiesAndEnterKeepsAndNeitherClosesTheWindow) {
    window_->show();
    Type(u"magic");
    window_->SearchBox().setFocus();
    QTest::keyClick(&window_->SearchBox(), Qt::Key_Return);
    EXPECT_EQ(window_->SearchBox().text(), QStringLiteral("magic"));
    EXPECT_EQ(Shown(), Ids{u"B000000006"});
    // This asks the window for its own focus child, which is known even when the window is not the
    // active one. That is why this test need not wait for activation.
    EXPECT_EQ(window_->focusWidget(), &window_->List());

    window_->SearchBox().setFocus();
    QTest::keyClick(&window_->SearchBox(), Qt::Key_Escape);
    EXPECT_TRUE(window_->SearchBox().text().isEmpty());
    EXPECT_EQ(Shown().size(), 6u);
    EXPECT_EQ(window_->focusWidget(), &window_->List());

    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(shell_.requests.empty());  // Enter in the field opens no book
}

TEST_F(SearchWindowTest, CtrlFPutsTheFocusInTheField) {
    window_->show();
    window_->activateWindow();
    // QApplication::focusWidget() gives a widget only while a window of the application has the
    // keyboard focus, so the check below would fail without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    window_->List().setFocus();
    // Text set from code is not selected, so the selection checked at the end can only come from
    // Ctrl+F.
    Type(u"magic");
    QTest::keyClick(&window_->List(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), &window_->SearchBox());
    EXPECT_EQ(window_->SearchBox().selectedText(), QStringLiteral("magic"));
}

TEST_F(SearchWindowTest, FieldSitsRightOfTheButtonsAndMovesWithTheWidth) {
    window_->resize(800, 600);
    const QRect before = window_->SearchBox().geometry();
    window_->resize(1000, 600);
    const QRect after = window_->SearchBox().geometry();
    // The field keeps its distance from the right edge: 200 more pixels of window move it by 200
    // and do not stretch it.
    EXPECT_EQ(after.right() - before.right(), 200);
    EXPECT_EQ(after.width(), before.width());
    const QWidget* down = window_->findChild<QWidget*>(QStringLiteral("downButton"));
    ASSERT_TRUE(down);
    EXPECT_GT(before.left(), down->geometry().right());
    EXPECT_EQ(before.top(), down->geometry().top());
    EXPECT_EQ(window_->SearchBox().placeholderText(), QString::fromUtf16(u"検索 (Ctrl+F)"));
}

// A book that the update fetches while a filter is set shows only when it matches.
class SearchWhileFetchingTest : public WindowTest {
protected:
    // Both hosts and the certificate are pointed at the local store before the test calls Open, so
    // that the window's requests go there from the first one on.
    void SetUp() override {
        WindowTest::SetUp();
        StoreHost = store_.Host();
        ImageHost = store_.Host();
        SetTrustedCertificateFile(store_.CaFile());
    }
    void TearDown() override {
        WindowTest::TearDown();
        SetTrustedCertificateFile("");
    }
    // The folder makes the book known to the window, and the page is what its update fetches. The
    // title comes first in the page's title, before the author, and is the part the filter is
    // tried on.
    void Serve(const std::u16string& id, const char* title) {
        AddBookFolder(id);
        store_.ServeBody("/dp/" + QString::fromStdU16String(id).toStdString(),
                         std::string("<html><head><title>") + title +
                             " | 著者 | 本</title></head></html>");
    }
    std::size_t ShownCount() { return static_cast<std::size_t>(window_->List().Rows().rowCount()); }

    LocalStore store_;
};

TEST_F(SearchWhileFetchingTest, AFetchedBookAppearsWhenItMatches) {
    Serve(u"B000000001", "灯台守の娘");
    Serve(u"B000000002", "潮騒の記録");
    Open();
    // The filter is set before a page has been fetched, so the rows must be judged as the data
    // land and not only when the text changes.
    window_->SearchBox().setText(QString::fromUtf16(u"灯台"));
    timers_.Advance(kFirstUpdateDelayMs);
    timers_.Advance(kUpdateIntervalMs);
    // Each of the two timer steps fetches one book. With both requests proved, the single row is
    // the filter's doing and not a book still to come.
    ASSERT_EQ(store_.RequestCount(), 2);
    ASSERT_EQ(ShownCount(), 1u);
    EXPECT_EQ(window_->BookIdOfRow(0), u"B000000001");
    // The book that did not match was taken in all the same, only without a row.
    window_->SearchBox().clear();
    EXPECT_EQ(ShownCount(), 2u);
}

}  // namespace
