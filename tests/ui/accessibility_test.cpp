// What a screen reader and a keyboard user meet: the names and roles of the window's controls,
// how a row of the list is read, the Tab order of every window, and Shift+F10.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <functional>
#include <memory>

#include "dialogs/config_dlg.h"
#include "dialogs/direct_input_dlg.h"
#include "dialogs/new_shelf_dlg.h"
#include "dialogs/swap_bs_dlg.h"
#include "dialogs/version_dlg.h"
#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "ui/context_menu_key.h"
#include "ui/row_key.h"
#include "window_fixture.h"

namespace {

// Reads up to the terminating zero, so the tables below can hold plain char16_t literals and turn
// them into a QString only when comparing.
QString Q(const char16_t* text) { return QString::fromUtf16(text); }

// An object without an accessible interface gives an empty string, so a missing interface shows up
// as a failed comparison instead of a crash.
QString NameOf(QObject* object) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Name) : QString();
}

// Every name and description in the accessible tree below face.
void CollectTexts(QAccessibleInterface* face, QStringList& texts, int depth = 0) {
    // The null test covers the root as well as children that child() cannot supply. The depth
    // limit reads levels 0 to 12 and ends the recursion on a very deep tree.
    if (!face || depth > 12) return;
    // Two strings go in for each node, empty ones included, so the size of the list is twice the
    // number of nodes visited.
    texts << face->text(QAccessible::Name) << face->text(QAccessible::Description);
    for (int k = 0; k < face->childCount(); ++k) CollectTexts(face->child(k), texts, depth + 1);
}

// The widgets Tab visits from the first one, in order, once round.
QStringList TabChain(QWidget* window) {
    QStringList names;
    QWidget* first = nullptr;
    // Qt keeps the focus chain as a ring that includes the window itself, so meeting the window
    // again ends the round.
    for (QWidget* widget = window->nextInFocusChain(); widget && widget != window;
         widget = widget->nextInFocusChain()) {
        // TabFocus is a bit within the policy: StrongFocus contains it, ClickFocus does not.
        // Visibility is asked relative to the window, so a control hidden inside it is skipped
        // whatever the state of the window itself.
        if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(window) ||
            !widget->isEnabled())
            continue;
        if (widget == first) break;
        if (!first) first = widget;
        names << widget->objectName();
    }
    return names;
}

// The author, date and comment set here are repeated word for word in the expected readings of
// RowReadingTest; change them in both places.
BookRecord Fetched(const std::u16string& id, const std::u16string& title, int number, int isNew) {
    BookRecord record = Book(id, title);
    record.number = number;
    record.author = u"著者 一";
    record.downloaddate = u"2026/12/01";
    record.comment = u"読みかけ";
    record.isnew = isNew;
    return record;
}

class WindowAccessibilityTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        for (const BookRecord& book :
             {Fetched(u"B0AAAAAAA1", u"海の本", 3, 0), Fetched(u"B0AAAAAAA2", u"空の本", 1, 1)}) {
            AddBookFolder(book.ID);
            StoreBook(book);
        }
        // The "&" is deliberate: Qt takes it as a shortcut marker in tab text, and the name read
        // out must still contain it.
        StoreShelves({ShelfRecord{u"棚&一", {}, 0}});
        Open();
        timers_.Advance(kFirstUpdateDelayMs);
        window_->resize(900, 600);
        window_->show();
        // A fatal failure in SetUp keeps the test body from running, so the tests can count on
        // both books being listed.
        ASSERT_EQ(window_->List().Rows().rowCount(), 2);
    }
};

TEST_F(WindowAccessibilityTest, ControlsAreNamedForWhatTheyAre) {
    struct Expected {
        const char* objectName;
        QAccessible::Role role;
        const char16_t* name;
    };
    const Expected controls[] = {
        {"upButton", QAccessible::Button, u"上へ移す"},
        {"downButton", QAccessible::Button, u"下へ移す"},
        {"searchField", QAccessible::EditableText, u"検索"},
        {"bookList", QAccessible::Table, u"本の一覧"},
    };
    for (const Expected& control : controls) {
        SCOPED_TRACE(control.objectName);
        auto* widget = window_->findChild<QWidget*>(QString::fromLatin1(control.objectName));
        // ASSERT rather than EXPECT because the pointer is used next; a missing control ends the
        // whole test, while a wrong role or name lets the loop go on.
        ASSERT_NE(widget, nullptr);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), control.role);
        EXPECT_EQ(face->text(QAccessible::Name), Q(control.name));
        EXPECT_FALSE(face->text(QAccessible::Description).isEmpty());
    }
    // The tabs read as the tab shown; a shelf's name as it is, "&" and all.
    EXPECT_EQ(NameOf(&window_->TabBar()), Q(u"すべて"));
    // Index 0 is the tab of all books, so 1 is the shelf stored in SetUp.
    window_->TabBar().setCurrentIndex(1);
    EXPECT_EQ(NameOf(&window_->TabBar()), Q(u"棚&一"));

    // The status text reads as its news; the clear button of the search field has a name.
    auto* status = window_->findChild<QWidget*>(QStringLiteral("updateStatus"));
    ASSERT_NE(status, nullptr);
    EXPECT_FALSE(
        QAccessible::queryAccessibleInterface(status)->text(QAccessible::Description).isEmpty());
    auto* field = window_->findChild<QLineEdit*>(QStringLiteral("searchField"));
    field->setText(QStringLiteral("本"));
    bool clearNamed = false;
    // The clear button is a child that QLineEdit makes for itself, so it is looked for by its
    // accessible name; one match among the children is enough.
    for (QWidget* child : field->findChildren<QWidget*>())
        clearNamed = clearNamed || NameOf(child) == Q(u"検索を消す");
    EXPECT_TRUE(clearNamed);
}

// The IDs stored in SetUp begin with B0, so a key that leaked into a name or description would
// show as ":0:B0" or ":1:B0". The arrows are compared as whole strings: a longer text containing
// one would pass.
TEST_F(WindowAccessibilityTest, NoAccessibleTextIsARowKey) {
    QStringList texts;
    CollectTexts(QAccessible::queryAccessibleInterface(window_.get()), texts);
    // Without this, a tree that yielded nothing would pass the loop below. More than 20 strings
    // means at least 11 nodes.
    ASSERT_GT(texts.size(), 20);  // the cells were reached
    for (const QString& text : texts) {
        EXPECT_FALSE(text.contains(QStringLiteral(":0:B0")) ||
                     text.contains(QStringLiteral(":1:B0")))
            << text.toStdString();
        EXPECT_NE(text, QStringLiteral("▲"));
        EXPECT_NE(text, QStringLiteral("▼"));
    }
}

TEST_F(WindowAccessibilityTest, TabGoesInReadingOrder) {
    EXPECT_EQ(TabChain(window_.get()),
              (QStringList{"upButton", "downButton", "searchField", "bookList", "shelfTabs"}));
    EXPECT_EQ(window_->TabBar().focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    // TabChain follows the focus chain and presses no key, so this is checked apart: with key
    // navigation on, Tab would step from cell to cell inside the table instead of moving on to the
    // tabs.
    EXPECT_FALSE(window_->List().tabKeyNavigation());
}

// Rows of a fetched book, a new one and one shown from the reading app's catalogue, read
// through the accessible table as a screen reader reads them.
TEST(RowReadingTest, RowsReadAsAPersonReadsThem) {
    CAnimeListCtrl1 list;
    BookRecord catalogue = Book(u"B0AAAAAAA3", u"風の本 3", 0);
    // Number 0 stands for no volume: the expected reading has no "0巻", and the 3 in it belongs to
    // the title.
    catalogue.number = 0;
    // Each insertion pushes the earlier rows down, so the books go in backwards: this one,
    // inserted first, ends as row 2.
    list.Rows().InsertAtTop(BookListModel::RowOf(catalogue));
    list.Rows().InsertAtTop(BookListModel::RowOf(Fetched(u"B0AAAAAAA2", u"空の本", 1, 1)));
    list.Rows().InsertAtTop(BookListModel::RowOf(Fetched(u"B0AAAAAAA1", u"海の本", 3, 0)));
    list.resize(800, 400);
    list.show();
    QAccessibleTableInterface* table =
        QAccessible::queryAccessibleInterface(&list)->tableInterface();
    ASSERT_NE(table, nullptr);

    struct Expected {
        int row;
        const char16_t* cover;
        const char16_t* reading;
    };
    // Parts are joined with "、" and absent ones leave no gap. Number 3 reads as "3巻", and isnew 1
    // adds "新着" at the end, as in row 1.
    const Expected rows[] = {
        {0, u"海の本の表紙", u"海の本、3巻、著者 一、2026/12/01、読みかけ"},
        {1, u"空の本の表紙", u"空の本、1巻、著者 一、2026/12/01、読みかけ、新着"},
        {2, u"風の本 3の表紙", u"風の本 3"},
    };
    for (const Expected& row : rows) {
        SCOPED_TRACE(row.row);
        QAccessibleInterface* cover = table->cellAt(row.row, 0);
        ASSERT_NE(cover, nullptr);
        EXPECT_EQ(cover->text(QAccessible::Name), Q(row.cover));
        EXPECT_EQ(cover->text(QAccessible::Description), Q(row.reading));
        // The cover and the cell beside it carry the same description, so the whole row can be
        // heard from either column.
        EXPECT_EQ(table->cellAt(row.row, 1)->text(QAccessible::Description), Q(row.reading));
    }
    // The volume cell is named by the bare number; "巻" belongs only to the reading of the row.
    EXPECT_EQ(table->cellAt(0, 2)->text(QAccessible::Name), QStringLiteral("3"));
}

// Every dialog: Tab reaches each field in reading order, and each is read by a name.
TEST(DialogAccessibilityTest, FieldsInReadingOrderAndNamed) {
    // The shell and the prompter are captured by reference below, so they have to outlive the
    // dialogs made from them.
    RecordingShell shell;
    ScriptedPrompter prompter;
    struct Dialog {
        const char* name;
        // A factory rather than a finished dialog, so each one is built in its own turn and
        // destroyed before the next.
        std::function<std::unique_ptr<QDialog>()> make;
        QStringList order;
    };
    const Dialog dialogs[] = {
        {"settings",
         [&] { return std::make_unique<CConfigDlg>(shell); },
         {"pathEdit", "browseButton", "okButton", "cancelButton"}},
        {"new shelf",
         [] { return std::make_unique<CNewShelfDlg>(); },
         {"nameEdit", "createButton", "cancelButton"}},
        {"shelf order",
         [] { return std::make_unique<CSwapBsDlg>(); },
         {"shelfOrderList", "upButton", "downButton", "okButton", "cancelButton"}},
        {"book data",
         [&] { return std::make_unique<CDirectInputDlg>(shell, prompter); },
         {"storePageButton", "titleEdit", "volumeEdit", "authorEdit", "commentEdit", "okButton",
          "cancelButton"}},
        {"version", [] { return std::make_unique<CVersionDlg>(); }, {"okButton"}},
    };
    for (const Dialog& dialog : dialogs) {
        SCOPED_TRACE(dialog.name);
        const std::unique_ptr<QDialog> shown = dialog.make();
        shown->show();
        const QStringList chain = TabChain(shown.get());
        EXPECT_EQ(chain, dialog.order);
        // Goes through the chain found, not the one expected, so names are still checked when the
        // order is wrong.
        for (const QString& name : chain) {
            const QString read = NameOf(shown->findChild<QWidget*>(name));
            EXPECT_FALSE(read.trimmed().isEmpty()) << name.toStdString();
            // A symbol on a button's face is not a name a listener can use, so a control read as
            // just one of these fails.
            for (const char16_t* glyph : {u"▲", u"▼", u"..."})
                EXPECT_NE(read, Q(glyph)) << name.toStdString();
        }
        shown->hide();
    }
}

TEST(ContextMenuKeyTest, ShiftF10OpensTheFocusedControlsMenuAsTheMenuKeyDoes) {
    ContextMenuKey key;
    // Installed on the application, the filter sees key events before the widget they are meant
    // for.
    qApp->installEventFilter(&key);
    QWidget widget;
    widget.setFocusPolicy(Qt::StrongFocus);
    // With this policy Qt answers a context menu event by emitting customContextMenuRequested,
    // which the spy counts.
    widget.setContextMenuPolicy(Qt::CustomContextMenu);
    widget.show();
    widget.setFocus();
    QApplication::setActiveWindow(&widget);
    // Keyboard focus takes effect only in an active window, so the keys wait for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
    QSignalSpy requests(&widget, &QWidget::customContextMenuRequested);

    // Neither F10 alone nor Ctrl+Shift+F10 may open the menu: Shift has to be the only modifier
    // held.
    QTest::keyClick(&widget, Qt::Key_F10);
    QTest::keyClick(&widget, Qt::Key_F10, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(requests.count(), 0);
    QTest::keyClick(&widget, Qt::Key_F10, Qt::ShiftModifier);
    // The spy's count is cumulative, so 1 also shows that a single press asks for the menu once,
    // not twice.
    EXPECT_EQ(requests.count(), 1);
    // The application outlives this test, so the filter comes off before key goes out of scope.
    qApp->removeEventFilter(&key);
}

}  // namespace
