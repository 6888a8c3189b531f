// The start-up index as the window uses it: a start shows the list from it, then checks every
// book against its data file off the window's thread; an index that cannot be trusted is
// passed over and written anew, and the shelves never change through any of it.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/direct_input_dlg.h"
#include "fetch/book_data_file.h"
#include "fetch/cover_cache.h"
#include "fetch/start_index.h"
#include "library/paths.h"
#include "library/shelf_data_file.h"
#include "library/text.h"
#include "platform/atomic_file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/jpeg_bytes.h"
#include "tests/threading/threaded_window_fixture.h"
#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "session/content_watch.h"

namespace {

namespace fs = std::filesystem;
using Titles = std::map<std::u16string, std::u16string>;  // by book ID

std::u16string IdOf(int i) { return u"B00000000" + IntToText(i); }

// The manual data dialog's fields as its opening fills them from what the window gave it.
void FillAsOpened(CDirectInputDlg& dialog) {
    const auto set = [&](const char* name, const std::u16string& text) {
        dialog.findChild<QLineEdit*>(QString::fromLatin1(name))
            ->setText(QString::fromStdU16String(text));
    };
    set("titleEdit", dialog.m_title);
    set("volumeEdit", IntToText(dialog.m_volume));
    set("authorEdit", dialog.m_author);
    dialog.findChild<QPlainTextEdit*>(QStringLiteral("commentEdit"))
        ->setPlainText(QString::fromStdU16String(dialog.m_comment));
}

// Lists the content folder as it is when the test lets the listing land.
class HeldLister : public ContentLister {
public:
    void List(const std::u16string& folder, EarlierDates earlier, Landing land) override {
        held_ = [folder, earlier = std::move(earlier), land = std::move(land)]() mutable {
            InlineContentLister().List(folder, std::move(earlier), std::move(land));
        };
    }
    bool Waiting() const { return static_cast<bool>(held_); }
    void Land() { std::exchange(held_, nullptr)(); }

private:
    std::function<void()> held_;
};

// Four fetched books with covers, one of them on a shelf under a title of the shelf's own.
class StartIndexTest : public ThreadedWindowTest {
protected:
    void SetUp() override {
        ThreadedWindowTest::SetUp();
        for (int i = 1; i <= 4; ++i) AddBook(i, u"題 " + IntToText(i));
        ShelfRecords shelves;
        ShelfRecord& shelf = shelves.emplace_back();
        shelf.name = u"棚";
        BookRecord& book = shelf.books.emplace_back();
        book.ID = IdOf(2);
        book.title = u"棚の題";
        book.getted = 1;
        ScriptedPrompter quiet;
        ASSERT_TRUE(SaveShelfData((root_ / "tomeshel.dat").u16string(), shelves, quiet));
        storedShelves_ = ReadBytes(root_ / "tomeshel.dat");
    }

    void AddBook(int i, const std::u16string& title) {
        fs::create_directory(root_ / "content" / (fs::path(IdOf(i)).string() + "_EBOK"));
        CreateBookFolder(IdOf(i));
        WriteTitle(i, title);
        WriteBytes(root_ / "thumb" / (fs::path(IdOf(i)).string() + ".jpg"), JpegBytes(30, 45));
    }

    // Replaces the book's data file, as an edit by hand or another copy of the program does.
    static void WriteTitle(int i, const std::u16string& title,
                           const std::u16string& comment = u"") {
        BookRecord book;
        book.ID = IdOf(i);
        book.title = title;
        book.comment = comment;
        book.thumburl = u"https://m.media-amazon.com/images/I/" + IdOf(i) + u".jpg";
        ASSERT_TRUE(WriteBookDataFile(book));
    }

    // Starts the program and runs its first step; the check of the data files that follows
    // is held back.
    void Start() {
        steps_.holdChecks = true;
        OpenWindow();
        ASSERT_TRUE(WaitForLanding());
        timers_.Advance(kFirstUpdateDelayMs);
        ASSERT_TRUE(WaitForLanding());
        EXPECT_EQ(window_->windowTitle().toStdU16String(), window_->State().BaseCaption);
    }

    void FinishCheck() {
        if (steps_.StartHeldCheck()) {
            ASSERT_TRUE(WaitForLanding());
        }
    }

    // Closes the window, which saves; the shelves are as they were stored.
    void Close() {
        FinishCheck();
        window_->close();
        EXPECT_TRUE(QTest::qWaitFor([] { return RunningWorkers() == 0; }, kLandLimitMs));
        window_.reset();
        EXPECT_EQ(ReadBytes(root_ / "tomeshel.dat"), storedShelves_);
    }

    std::vector<std::u16string> RowIds() const {
        std::vector<std::u16string> ids;
        for (int row = 0; row < window_->List().Rows().rowCount(); ++row)
            ids.push_back(window_->BookIdOfRow(row));
        return ids;
    }

    Titles ShownTitles() const {
        Titles titles;
        const BookListModel& rows = window_->List().Rows();
        for (int row = 0; row < rows.rowCount(); ++row)
            titles[window_->BookIdOfRow(row)] = rows.Text(row, 1).toStdU16String();
        // Each row's record holds what it shows.
        for (const BookRecord& book : window_->State().BookList) {
            if (book.getted == 1) {
                EXPECT_EQ(titles[book.ID], book.title);
            }
        }
        // The shelf keeps its own copy of its book.
        const ShelfRecords& shelves = window_->State().ShelfList;
        EXPECT_EQ(shelves.size(), 1u);
        if (!shelves.empty()) {
            EXPECT_EQ(shelves.front().books.front().title, u"棚の題");
        }
        return titles;
    }

    static Titles TitlesOneToFour() {
        return {{IdOf(1), u"題 1"}, {IdOf(2), u"題 2"}, {IdOf(3), u"題 3"}, {IdOf(4), u"題 4"}};
    }

    // Selects the book's row in the tab shown.
    void SelectBook(int i) {
        for (int row = 0; row < window_->List().Rows().rowCount(); ++row)
            if (window_->BookIdOfRow(row) == IdOf(i)) return window_->List().SelectRows({row});
        ADD_FAILURE() << "no row for book " << i;
    }

    BookRecord& AllRecord(int i) { return *FindBook(window_->State().BookList, IdOf(i)); }

    std::optional<StartIndex> StoredIndex() const {
        return ReadStartIndex(root_ / "tomeshel.idx", ProgramFolder());
    }

    std::string storedShelves_;
    struct NoTabs : ShelfLoadSink {
        void AddShelfTab(const std::u16string&) override {}
        ImageHandle CoverFor(const std::u16string&) override { return 0; }
    } quietShelves_;
};

TEST_F(StartIndexTest, AStartShowsTheIndexThenTheDataFileChangedSince) {
    Start();
    EXPECT_EQ(ShownTitles(), TitlesOneToFour());
    const std::vector<std::u16string> landedOrder = RowIds();
    Close();
    ASSERT_TRUE(StoredIndex());
    EXPECT_EQ(StoredIndex()->Size(), 4u);

    WriteTitle(3, u"書き換えた題");
    Start();
    EXPECT_EQ(ShownTitles(), TitlesOneToFour());  // from the index, before the check
    EXPECT_EQ(RowIds(), landedOrder);             // in the order the update lands them
    FinishCheck();
    Titles changed = TitlesOneToFour();
    changed[IdOf(3)] = u"書き換えた題";
    EXPECT_EQ(ShownTitles(), changed);
    Close();
    ASSERT_TRUE(StoredIndex());
    EXPECT_EQ(StoredIndex()->Find(IdOf(3))->title, u"書き換えた題");
    EXPECT_EQ(StoredIndex()->Find(IdOf(3))->stamp, BookDataFileStamp(IdOf(3)));
}

// The index cannot be taken: the start is that of a program without one, and the close
// writes it anew.
TEST_F(StartIndexTest, AnIndexTornOrOfAnotherProgramFolderIsPassedOverAndWrittenAnew) {
    Start();
    Close();
    const std::string whole = ReadBytes(root_ / "tomeshel.idx");
    BookRecords elsewhere;
    for (int i = 1; i <= 4; ++i) {
        BookRecord& book = elsewhere.emplace_back();
        book.ID = IdOf(i);
        book.title = u"別の題";
        book.getted = 1;
        book.datastamp = BookDataFileStamp(IdOf(i));  // would pass the check
    }
    const std::map<std::string, std::string> indexes = {
        {"torn", whole.substr(0, whole.size() / 2)},
        {"another program folder", StartIndexBytes(elsewhere, u"/media/copy/tomeshel/")},
    };
    for (const auto& [what, bytes] : indexes) {
        SCOPED_TRACE(what);
        WriteBytes(root_ / "tomeshel.idx", bytes);
        WriteTitle(1, u"新しい題");
        Start();
        Titles expected = TitlesOneToFour();
        expected[IdOf(1)] = u"新しい題";
        EXPECT_EQ(ShownTitles(), expected);
        Close();
        ASSERT_TRUE(StoredIndex());
        EXPECT_EQ(StoredIndex()->Size(), 4u);
        EXPECT_EQ(StoredIndex()->Find(IdOf(1))->title, u"新しい題");
        WriteTitle(1, u"題 1");
    }
}

// The first list is the index's, before the folder is listed; the listing then takes out the
// book whose folder went and brings in the one added, and the check the edited data file.
TEST_F(StartIndexTest, TheIndexedListIsShownFirstAndTheFolderAsItIsOnceListed) {
    Start();
    Close();
    fs::remove_all(root_ / "content" / (fs::path(IdOf(1)).string() + "_EBOK"));
    AddBook(5, u"題 5");
    WriteTitle(3, u"書き換えた題");

    HeldLister held;
    lister_ = &held;
    steps_.holdChecks = true;
    OpenWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.Waiting(); }, kLandLimitMs));
    timers_.Advance(kFirstUpdateDelayMs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !steps_.Busy() && steps_.heldCheck; }, kLandLimitMs));
    EXPECT_EQ(ShownTitles(), TitlesOneToFour());

    held.Land();
    // The check holds a place in the list: the listing waits for it.
    EXPECT_EQ(ShownTitles(), TitlesOneToFour());
    FinishCheck();
    timers_.Advance(kFirstUpdateDelayMs);  // the update takes up the book found
    ASSERT_TRUE(WaitForLanding());
    EXPECT_EQ(ShownTitles(), (Titles{{IdOf(2), u"題 2"},
                                     {IdOf(3), u"書き換えた題"},
                                     {IdOf(4), u"題 4"},
                                     {IdOf(5), u"題 5"}}));
    Close();
    std::optional<StartIndex> index = StoredIndex();
    ASSERT_TRUE(index);
    const std::optional<IndexedListing> listing =
        index->TakeListingOf((root_ / "content").u16string());
    ASSERT_TRUE(listing);
    std::set<std::u16string> listed;
    for (const BookRecord& book : listing->books) listed.insert(book.ID);
    EXPECT_EQ(listed, (std::set<std::u16string>{IdOf(2), IdOf(3), IdOf(4), IdOf(5)}));
    lister_ = nullptr;
}

// A shelf copy stored before its book had data (the program ended before the shelf file took
// them) takes the data the index gives the book, as it would take them from its data file.
TEST_F(StartIndexTest, AShelfCopyWithoutDataTakesTheIndexedData) {
    Start();
    Close();
    ShelfRecords shelves;
    ASSERT_TRUE(LoadShelfData((root_ / "tomeshel.dat").u16string(), shelves, quietShelves_));
    shelves.front().books.emplace_back().ID = IdOf(3);
    ScriptedPrompter quiet;
    ASSERT_TRUE(SaveShelfData((root_ / "tomeshel.dat").u16string(), shelves, quiet));

    Start();
    const BookRecords& shelf = window_->State().ShelfList.front().books;
    ASSERT_EQ(shelf.size(), 2u);
    EXPECT_EQ(FindBook(shelf, IdOf(3))->title, u"題 3");
    EXPECT_EQ(FindBook(shelf, IdOf(3))->getted, 1);
    EXPECT_EQ(FindBook(shelf, IdOf(2))->title, u"棚の題");
}

TEST_F(StartIndexTest, ABookAddedAndOneRemovedSinceTheIndexAreShownAsTheFolderHasThem) {
    Start();
    Close();
    fs::remove_all(root_ / "content" / (fs::path(IdOf(1)).string() + "_EBOK"));
    AddBook(5, u"題 5");
    Start();
    Titles expected = TitlesOneToFour();
    expected.erase(IdOf(1));
    expected[IdOf(5)] = u"題 5";
    EXPECT_EQ(ShownTitles(), expected);
    Close();
    ASSERT_TRUE(StoredIndex());
    EXPECT_EQ(StoredIndex()->Size(), 4u);
    EXPECT_EQ(StoredIndex()->Find(IdOf(1)), nullptr);
    EXPECT_NE(StoredIndex()->Find(IdOf(5)), nullptr);
}

// A data file removed by hand: the book stays shown for the run, and the index leaves it out,
// so that the next start finds it unfetched, as the data files say. A cover file removed
// keeps no size in the index, so that the next start finds it missing and downloads it.
TEST_F(StartIndexTest, ADataOrCoverFileGoneSinceTheIndexIsLeftOutOfTheNextIndex) {
    Start();
    Close();
    ASSERT_TRUE(StoredIndex());
    EXPECT_EQ(StoredIndex()->Find(IdOf(2))->coverWidth, 30);
    fs::remove(PathFromText(BookDataFilePath(IdOf(4))));
    fs::remove(PathFromText(CoverFilePath(IdOf(2))));
    Start();
    FinishCheck();
    EXPECT_EQ(ShownTitles(), TitlesOneToFour());
    EXPECT_EQ(FindBook(window_->State().BookList, IdOf(2))->coverdue, 1);
    Close();
    ASSERT_TRUE(StoredIndex());
    EXPECT_EQ(StoredIndex()->Find(IdOf(4)), nullptr);
    EXPECT_EQ(StoredIndex()->Size(), 3u);
    EXPECT_EQ(StoredIndex()->Find(IdOf(2))->coverWidth, 0);
}

// Changed while the program was closed (by hand, or by a copy on another PC): a hand edit made
// before the check reached the book starts from the file, comment and all, and the check's
// reading of the file, landing after the edit, does not undo it.
TEST_F(StartIndexTest, AHandEditBeforeTheCheckStartsFromTheFileAndOutlivesTheCheck) {
    Start();
    Close();
    WriteTitle(3, u"書き換えた題", u"別の PC で書いたコメント");
    Start();
    SelectBook(3);
    modals_.Then([&](QDialog& dialog) {
        auto& input = static_cast<CDirectInputDlg&>(dialog);
        EXPECT_EQ(input.m_title, u"書き換えた題");
        EXPECT_EQ(input.m_comment, u"別の PC で書いたコメント");
        // The check reads the file while the dialog is open and lands after the command.
        ASSERT_TRUE(steps_.StartHeldCheck());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !steps_.Busy(); }, kLandLimitMs));
        FillAsOpened(input);
        dialog.findChild<QLineEdit*>(QStringLiteral("titleEdit"))
            ->setText(QStringLiteral("手で直した題"));
        dialog.findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    window_->EditBookData();
    ASSERT_TRUE(WaitForLanding());

    EXPECT_EQ(AllRecord(3).title, u"手で直した題");
    Titles expected = TitlesOneToFour();
    expected[IdOf(3)] = u"手で直した題";
    EXPECT_EQ(ShownTitles(), expected);
    Close();
    BookRecord stored;
    stored.ID = IdOf(3);
    ASSERT_TRUE(ReadBookDataFileIfPresent(stored));
    EXPECT_EQ(stored.title, u"手で直した題");
    EXPECT_EQ(stored.comment, u"別の PC で書いたコメント");
}

// A book put on a shelf before the check reached it goes there with what its file holds, and
// the check corrects the copies on the shelves as it corrects the All tab.
TEST_F(StartIndexTest, ShelfCopiesTakeTheDataFilesChangedSinceTheIndex) {
    Start();
    Close();
    WriteTitle(1, u"書き換えた題 1");
    WriteTitle(2, u"書き換えた題 2");
    Start();
    SelectBook(1);
    window_->MoveToShelf(1);
    const BookRecords& shelf = window_->State().ShelfList.front().books;
    ASSERT_EQ(shelf.size(), 2u);
    EXPECT_EQ(FindBook(shelf, IdOf(1))->title, u"書き換えた題 1");

    FinishCheck();
    EXPECT_EQ(FindBook(shelf, IdOf(2))->title, u"書き換えた題 2");
    window_->close();
    ShelfRecords saved;
    ASSERT_TRUE(LoadShelfData((root_ / "tomeshel.dat").u16string(), saved, quietShelves_));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(FindBook(saved.front().books, IdOf(1))->title, u"書き換えた題 1");
    EXPECT_EQ(FindBook(saved.front().books, IdOf(2))->title, u"書き換えた題 2");
}

// An edit on a shelf tab marks the All tab's record too: when its file could not be written,
// the index does not keep it as if the file held it.
TEST_F(StartIndexTest, AShelfEditThatCouldNotBeWrittenIsNotKeptInTheIndex) {
    Start();
    FinishCheck();
    window_->TabBar().setCurrentIndex(1);
    SelectBook(2);
    modals_.Then([](QDialog& dialog) {
        FillAsOpened(static_cast<CDirectInputDlg&>(dialog));
        dialog.findChild<QLineEdit*>(QStringLiteral("titleEdit"))
            ->setText(QStringLiteral("手で直した題"));
        dialog.findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    {
        const ScopedWriteFault full(0);
        window_->EditBookData();
    }
    EXPECT_EQ(AllRecord(2).title, u"手で直した題");
    const std::optional<StartIndex> index = ParseStartIndex(
        StartIndexBytes(window_->State().BookList, ProgramFolder()), ProgramFolder());
    ASSERT_TRUE(index);
    EXPECT_EQ(index->Find(IdOf(2)), nullptr);
    EXPECT_NE(index->Find(IdOf(1)), nullptr);
}

}  // namespace
