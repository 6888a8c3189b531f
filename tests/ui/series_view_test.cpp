#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMenu>
#include <QTest>
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "library/key_value_lines.h"
#include "shelf_window_fixture.h"
#include "support/file_bytes.h"
#include "ui/cover_row_delegate.h"
#include "ui/search_field.h"

namespace {

using RowTexts = std::vector<std::array<QString, BookListModel::kColumnCount>>;

// A fetched volume of a series, with a comment of its own that a search can find.
BookRecord Volume(const std::u16string& id, const std::u16string& title, int number,
                  const std::u16string& author) {
    BookRecord book = Book(id, title);
    book.number = number;
    book.author = author;
    book.comment = u"感想" + id;
    book.downloaddate = u"2024/01/0" + IntToText(number) + u" 10:00:00";
    return book;
}

// Two series, "海" with a gap (1, 2, 4) and "山" (1, 2), and a book standing alone.
const std::vector<BookRecord> kLibrary = {
    Volume(u"UMI0000001", u"海", 1, u"青木"), Volume(u"YAMA000002", u"山", 2, u"木村"),
    Volume(u"UMI0000004", u"海", 4, u"青木"), Volume(u"HITORI0001", u"一冊", 1, u"森"),
    Volume(u"UMI0000002", u"海", 2, u"青木"), Volume(u"YAMA000001", u"山", 1, u"木村")};

// A shelf holding copies of the library's books.
ShelfRecord ShelfWith(const std::u16string& name, const std::vector<std::u16string>& ids) {
    ShelfRecord shelf{name, {}, 0};
    for (const std::u16string& id : ids)
        for (const BookRecord& book : kLibrary)
            if (book.ID == id) shelf.books.push_back(book);
    return shelf;
}

class SeriesViewTest : public ShelfWindowTest {
protected:
    BookListModel& Rows() { return List().Rows(); }

    RowTexts Texts() {
        RowTexts texts;
        for (int row = 0; row < Rows().rowCount(); ++row) {
            auto& line = texts.emplace_back();
            for (int column = 0; column < BookListModel::kColumnCount; ++column)
                line[column] = Rows().Text(row, column);
        }
        return texts;
    }

    // The rows as "title" for a series row (with "+" when open), ">id" for a volume and the
    // ID for a book of its own.
    std::vector<std::u16string> Shapes() {
        std::vector<std::u16string> shapes;
        for (int row = 0; row < Rows().rowCount(); ++row) {
            const std::u16string id = BookIdOfKey(Rows().Text(row, 0).toStdU16String());
            switch (Rows().Shape(row)) {
                case RowShape::Book:
                    shapes.push_back(id);
                    break;
                case RowShape::Volume:
                    shapes.push_back(u">" + id);
                    break;
                case RowShape::SeriesClosed:
                    shapes.push_back(Rows().Text(row, 1).toStdU16String());
                    break;
                case RowShape::SeriesOpen:
                    shapes.push_back(u"+" + Rows().Text(row, 1).toStdU16String());
                    break;
            }
        }
        return shapes;
    }

    int RowTitled(const QString& title) {
        for (int row = 0; row < Rows().rowCount(); ++row)
            if (Rows().Text(row, 1) == title) return row;
        ADD_FAILURE() << "no row titled " << title.toStdString();
        return -1;
    }

    void Choose(int row) {
        List().setFocus();
        List().SelectRows({row});
    }

    void SwitchView() { window_->Menu().seriesView->trigger(); }

    std::string ShelfFileBytes() {
        return ReadBytes(std::filesystem::path(dir_.path().toStdString()) / "tomeshel.dat");
    }
};

TEST_F(SeriesViewTest, SeriesRowsOpenAndCloseAndSwitchingOffGivesTheRowsOfBefore) {
    OpenLibrary(kLibrary, {ShelfOf(u"棚", {u"HITORI0001"})});
    const RowTexts before = Texts();
    const std::string shelfFile = ShelfFileBytes();
    ASSERT_EQ(before.size(), 6u);

    SwitchView();
    EXPECT_TRUE(window_->Menu().seriesView->isChecked());
    // Groups in the order of their first book in the All list; the list itself is untouched.
    const std::vector<std::u16string> closed = Shapes();
    ASSERT_EQ(closed.size(), 3u);
    const int umi = RowTitled(QStringLiteral("海"));
    ASSERT_GE(umi, 0);
    EXPECT_EQ(Rows().Text(umi, 2), QStringLiteral("1–2, 4 (3冊)  欠け 1冊"));
    EXPECT_EQ(Rows().Text(umi, 3), QStringLiteral("青木"));
    std::u16string newest;  // the scan dates the books by their folders
    for (const BookRecord& book : window_->State().BookList)
        if (book.title == u"海") newest = std::max(newest, book.downloaddate);
    EXPECT_EQ(Rows().Text(umi, 4).toStdU16String(), newest);
    EXPECT_EQ(BookIdOfKey(Rows().Text(umi, 0).toStdU16String()), u"UMI0000001");  // its cover
    const QModelIndex umiIndex = Rows().index(umi, 1);
    EXPECT_EQ(umiIndex.data(Qt::ToolTipRole).toString(), QStringLiteral("欠け 1冊: 3"));
    EXPECT_EQ(umiIndex.data(Qt::AccessibleDescriptionRole).toString(),
              QStringLiteral("海、青木、") + Rows().Text(umi, 4) +
                  QStringLiteral("、1–2, 4 (3冊)、欠け 1冊: 3"));
    EXPECT_EQ(window_->BookIdOfRow(umi), u"");  // no one book to open or correct
    const int yama = RowTitled(QStringLiteral("山"));
    EXPECT_EQ(Rows().Text(yama, 2), QStringLiteral("1–2 (2冊)"));
    EXPECT_FALSE(Rows().index(yama, 1).data(Qt::ToolTipRole).isValid());

    // Enter opens the series to its volumes in volume order; ← closes it, → opens it again.
    Choose(umi);
    QTest::keyClick(&List(), Qt::Key_Return);
    std::vector<std::u16string> open = closed;
    open[umi] = u"+海";
    open.insert(open.begin() + umi + 1, {u">UMI0000001", u">UMI0000002", u">UMI0000004"});
    EXPECT_EQ(Shapes(), open);
    EXPECT_EQ(List().SelectedRows(), std::vector<int>{umi});
    QTest::keyClick(&List(), Qt::Key_Left);
    EXPECT_EQ(Shapes(), closed);
    EXPECT_EQ(window_->SelectedTab(), 0);  // the key did not switch tabs
    QTest::keyClick(&List(), Qt::Key_Right);
    EXPECT_EQ(Shapes(), open);
    // ← on a volume goes up to its series.
    Choose(umi + 2);
    QTest::keyClick(&List(), Qt::Key_Left);
    EXPECT_EQ(List().SelectedRows(), std::vector<int>{umi});

    // Opening, re-fetching and correcting are for one book: greyed on a series row only.
    for (const int row : {umi, umi + 1}) {
        Choose(row);
        const std::unique_ptr<QMenu> menu = window_->BuildContextMenu();
        for (const char* entry :
             {"openBookCommandEntry", "refetchCommandEntry", "editDataCommandEntry"}) {
            auto* action = menu->findChild<QAction*>(QString::fromLatin1(entry));
            ASSERT_NE(action, nullptr);
            EXPECT_EQ(action->isEnabled(), row != umi) << entry;
        }
    }

    // The arrow drawn in the title cell closes it with a click.
    const QRect title = List().visualRect(Rows().index(umi, 1));
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {},
                      SeriesArrowArea(title, RowShape::SeriesOpen).center());
    EXPECT_EQ(Shapes(), closed);

    SwitchView();
    EXPECT_FALSE(window_->Menu().seriesView->isChecked());
    EXPECT_EQ(Texts(), before);
    EXPECT_EQ(ShelfFileBytes(), shelfFile);
}

TEST_F(SeriesViewTest, OnAShelfTabASeriesMovesSortsAndLeavesAsOneBlock) {
    OpenLibrary(kLibrary, {ShelfWith(u"棚", {u"YAMA000001", u"UMI0000002", u"HITORI0001",
                                             u"UMI0000001", u"YAMA000002"}),
                           ShelfWith(u"箱", {})});
    ClickTab(1);
    SwitchView();
    EXPECT_EQ(Shapes(), (std::vector<std::u16string>{u"山", u"海", u"HITORI0001"}));

    // ▼ on 海 passes the book below; the series' books go together, in their list order.
    Choose(RowTitled(QStringLiteral("海")));
    window_->MoveBooksDown();
    EXPECT_EQ(Shapes(), (std::vector<std::u16string>{u"山", u"HITORI0001", u"海"}));
    EXPECT_EQ(List().SelectedRows(), std::vector<int>{2});
    EXPECT_EQ(IdsOf(ShelfAt(1).books),
              (std::vector<std::u16string>{u"YAMA000001", u"YAMA000002", u"HITORI0001",
                                           u"UMI0000002", u"UMI0000001"}));
    // ▼ on an open volume moves its whole series.
    Choose(RowTitled(QStringLiteral("山")));
    QTest::keyClick(&List(), Qt::Key_Return);
    Choose(1);  // the first volume of 山
    window_->MoveBooksDown();
    EXPECT_EQ(Shapes(), (std::vector<std::u16string>{u"HITORI0001", u"+山", u">YAMA000001",
                                                     u">YAMA000002", u"海"}));
    EXPECT_EQ(IdsOf(StoredShelves().front().books),
              (std::vector<std::u16string>{u"HITORI0001", u"YAMA000001", u"YAMA000002",
                                           u"UMI0000002", u"UMI0000001"}));

    // The sort orders the rows by their texts, each series' volumes in volume order.
    prompter_.answers.push_back(PromptAnswer::Yes);
    window_->SortByColumn(1);
    EXPECT_EQ(IdsOf(ShelfAt(1).books),
              (std::vector<std::u16string>{u"HITORI0001", u"YAMA000001", u"YAMA000002",
                                           u"UMI0000001", u"UMI0000002"}));

    // Putting the series on another shelf moves all its volumes.
    Choose(RowTitled(QStringLiteral("海")));
    window_->MoveToShelf(2);
    EXPECT_EQ(IdsOf(ShelfAt(2).books), (std::vector<std::u16string>{u"UMI0000001", u"UMI0000002"}));
    EXPECT_EQ(Shapes(),
              (std::vector<std::u16string>{u"HITORI0001", u"+山", u">YAMA000001", u">YAMA000002"}));

    // The view changes nothing stored: off and on again, the shelf file is as it was.
    const std::string shelfFile = ShelfFileBytes();
    SwitchView();
    EXPECT_EQ(RowIds(), (std::vector<std::u16string>{u"HITORI0001", u"YAMA000001", u"YAMA000002"}));
    SwitchView();
    ClickTab(2);
    EXPECT_EQ(Shapes(), std::vector<std::u16string>{u"海"});
    EXPECT_EQ(ShelfFileBytes(), shelfFile);
}

TEST_F(SeriesViewTest, ASearchShowsTheSeriesOpenToTheVolumesThatMatch) {
    OpenLibrary(kLibrary, {});
    SwitchView();
    window_->SearchBox().setText(QStringLiteral("感想UMI0000004"));
    EXPECT_EQ(Shapes(), (std::vector<std::u16string>{u"+海", u">UMI0000004"}));
    window_->SearchBox().setText(QStringLiteral("山"));  // the series' title
    EXPECT_EQ(Shapes(), (std::vector<std::u16string>{u"+山", u">YAMA000001", u">YAMA000002"}));
    // Closed during the search, it stays closed until the search changes.
    Choose(0);
    QTest::keyClick(&List(), Qt::Key_Left);
    EXPECT_EQ(Shapes(), std::vector<std::u16string>{u"山"});
    window_->SearchBox().clear();
    EXPECT_EQ(Shapes().size(), 3u);
    for (const std::u16string& shape : Shapes()) EXPECT_NE(shape.front(), u'+');
}

TEST_F(SeriesViewTest, TheChoiceIsKeptOverARestart) {
    OpenLibrary(kLibrary, {});
    SwitchView();
    window_->Menu().exit->trigger();
    window_.reset();

    OpenLibrary({}, {});
    QCoreApplication::processEvents();
    EXPECT_TRUE(window_->SeriesViewOn());
    EXPECT_TRUE(window_->Menu().seriesView->isChecked());
    EXPECT_EQ(Shapes().size(), 3u);  // the books landed at the start show by series

    // Ctrl+G switches it off, and the settings file is again the five lines alone.
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    List().setFocus();
    QTest::keyClick(window_.get(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(window_->SeriesViewOn());
    EXPECT_EQ(Shapes().size(), 6u);
    window_->Menu().exit->trigger();
    const std::string settings =
        ReadBytes(std::filesystem::path(dir_.path().toStdString()) / "tomeshel.ini");
    EXPECT_EQ(settings.find(Utf16LeBytes(u"series-view")), std::string::npos);
}

}  // namespace

namespace {

// Data that land for a volume no row shows (its series closed) reach its series row, and its
// book row once the view is off.
TEST_F(SeriesViewTest, ChangedDataOfAHiddenVolumeReachItsSeriesAndItsBookRow) {
    OpenLibrary(kLibrary, {});
    SwitchView();
    BookRecord* moved = FindBook(window_->State().BookList, u"UMI0000004");
    ASSERT_NE(moved, nullptr);
    moved->number = 3;  // as the check of a data file changed by another copy lands it
    window_->ShowChangedBook(*moved);
    QCoreApplication::processEvents();
    EXPECT_EQ(Rows().Text(RowTitled(QStringLiteral("海")), 2), QStringLiteral("1–3 (3冊)"));

    SwitchView();
    const std::vector<std::u16string> ids = RowIds();
    const auto row = std::find(ids.begin(), ids.end(), u"UMI0000004") - ids.begin();
    ASSERT_LT(row, static_cast<long>(ids.size()));
    EXPECT_EQ(Rows().Text(static_cast<int>(row), 2), QStringLiteral("3"));
}

}  // namespace
