// The content folder scan off the window's thread: it lands whole once the event loop runs,
// never in the middle of a command, and a close, a stop or a new scan meanwhile is handled as
// if it had come right before or right after it.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "fetch/cover_cache.h"
#include "library/paths.h"
#include "library/shelf_data_file.h"
#include "library/text.h"
#include "scan/content_scan.h"
#include "tests/support/file_bytes.h"
#include "tests/support/jpeg_bytes.h"
#include "tests/support/manual_timer_service.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/scripted_prompter.h"
#include "tests/threading/threaded_window_fixture.h"
#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "ui/dialog_seams.h"
#include "ui/threaded_step_runner.h"
#include "ui/tomeshel_dlg.h"

namespace {

namespace fs = std::filesystem;
using Ids = std::vector<std::u16string>;
using Names = std::vector<std::u16string>;

constexpr int kBooks = 40;

class RecordingSink : public ShelfLoadSink {
public:
    void AddShelfTab(const std::u16string&) override {}
    ImageHandle CoverFor(const std::u16string&) override { return 0; }
};

std::u16string IdOf(int i) {
    return u"B0" + std::u16string(8 - IntToText(i).size(), u'0') + IntToText(i);
}

// A content folder of kBooks books and a shelf data file of three shelves, one book on two of
// them, some books with a cover file; the window on them with its scan on a thread.
class ScanThreadTest : public ThreadedWindowTest {
protected:
    void SetUp() override {
        ThreadedWindowTest::SetUp();
        for (int i = 0; i < kBooks; ++i) {
            fs::create_directory(root_ / "content" / (fs::path(IdOf(i)).string() + "_EBOK"));
            if (i % 2 == 0)
                WriteBytes(root_ / "thumb" / (fs::path(IdOf(i)).string() + ".jpg"),
                           JpegBytes(12, 16));
        }
        ShelfRecords stored;
        for (const auto& [name, first, last] :
             {std::tuple{u"漫画", 0, 10}, {u"小説", 8, 20}, {u"雑誌", 30, 31}}) {
            ShelfRecord& shelf = stored.emplace_back();
            shelf.name = name;
            for (int i = first; i < last; ++i) {
                BookRecord& book = shelf.books.emplace_back();
                book.ID = IdOf(i);
                book.title = u"題 " + IdOf(i);
                book.getted = 1;
            }
        }
        ScriptedPrompter quiet;
        ASSERT_TRUE(SaveShelfData(ShelfDataPath(), stored, quiet));
        storedBytes_ = ReadBytes(root_ / "tomeshel.dat");
    }

    std::u16string ShelfDataPath() const { return (root_ / "tomeshel.dat").u16string(); }

    CtomeshelDlg& Open() { return OpenWindow(); }

    Names TabTexts() const {
        Names texts;
        for (int tab = 0; tab < window_->TabBar().count(); ++tab)
            texts.push_back(window_->TabBar().tabText(tab).toStdU16String());
        return texts;
    }

    // Nothing of the scan has reached the window yet.
    void ExpectNothingLanded() {
        EXPECT_TRUE(window_->State().BookList.empty());
        EXPECT_TRUE(window_->State().ShelfList.empty());
        EXPECT_EQ(TabTexts(), Names{u"すべて"});
        EXPECT_FALSE(timers_.IsArmed(kUpdateTimer));
        EXPECT_TRUE(window_->UpdateWorkInFlight());
    }

    // The books in the order a listing on the window's thread gives them.
    Ids ListedIds() const {
        BookRecords listed;
        EXPECT_TRUE(ListBookFolders((root_ / "content").u16string(), listed));
        Ids ids;
        for (const BookRecord& book : listed) ids.push_back(book.ID);
        return ids;
    }

    Ids BookIds() const {
        Ids ids;
        for (const BookRecord& book : window_->State().BookList) ids.push_back(book.ID);
        return ids;
    }

    // The shelves as the file holds them, every book with the cover cache's answer.
    void ExpectStoredShelvesWithCacheCovers() {
        ShelfRecords expected;
        RecordingSink sink;
        ASSERT_TRUE(LoadShelfData(ShelfDataPath(), expected, sink));
        ASSERT_EQ(window_->State().ShelfList.size(), expected.size());
        auto want = expected.begin();
        for (const ShelfRecord& shelf : window_->State().ShelfList) {
            EXPECT_EQ(shelf.name, want->name);
            Ids ids, wantIds;
            for (const BookRecord& book : shelf.books) {
                ids.push_back(book.ID);
                EXPECT_EQ(book.title, u"題 " + book.ID);
                EXPECT_EQ(book.cover, LoadCover(book.ID, u"", u""));
                const int number = std::stoi(fs::path(book.ID).string().substr(2));
                EXPECT_EQ(book.cover != 0, number % 2 == 0) << fs::path(book.ID).string();
            }
            for (const BookRecord& book : want->books) wantIds.push_back(book.ID);
            EXPECT_EQ(ids, wantIds);
            ++want;
        }
        // The book on two shelves shares one cover.
        EXPECT_EQ(FindBook(window_->State().ShelfList.front().books, IdOf(8))->cover,
                  FindBook(std::next(window_->State().ShelfList.begin())->books, IdOf(8))->cover);
    }

    std::string storedBytes_;
};

// Everything the scan found lands at once: the books in listing order, the shelves as the
// file holds them with a tab each, every shelf book with the cover cache's answer (a cover
// asked for before the landing stays the answer), then the first step's timer.
TEST_F(ScanThreadTest, ScanLandsWholeOnceTheLoopRuns) {
    CtomeshelDlg& window = Open();
    EXPECT_EQ(window.windowTitle().toStdU16String(),
              window.State().BaseCaption + u" - データのアップデート中...");
    ExpectNothingLanded();
    const ImageHandle askedBefore = LoadCover(IdOf(2), u"", u"");
    ASSERT_NE(askedBefore, 0u);

    ASSERT_TRUE(WaitForLanding());
    EXPECT_EQ(BookIds(), ListedIds());
    for (const BookRecord& book : window.State().BookList) {
        EXPECT_FALSE(book.downloaddate.empty());
        EXPECT_EQ(book.getted, 0);
    }
    EXPECT_EQ(TabTexts(), (Names{u"すべて", u"漫画", u"小説", u"雑誌"}));
    ExpectStoredShelvesWithCacheCovers();
    EXPECT_EQ(FindBook(window.State().ShelfList.front().books, IdOf(2))->cover, askedBefore);
    EXPECT_TRUE(window.State().ShelfDataWasRead);
    EXPECT_FALSE(window.Menu().startUpdate->isEnabled());
    EXPECT_TRUE(window.Menu().stopUpdate->isEnabled());
    EXPECT_EQ(timers_.DueIn(kUpdateTimer), kFirstUpdateDelayMs);
    EXPECT_EQ(timers_.SetCount(kUpdateTimer), 1);
    EXPECT_EQ(window.List().Rows().rowCount(), 0);  // the rows come with the first step
    EXPECT_EQ(splash_.hides, 0);
}

// At start-up the cache has no answer yet: the scan's covers become its answers whole.
TEST_F(ScanThreadTest, ScanIntoAnEmptyCoverCacheGivesEachShelfBookTheCacheAnswer) {
    Open();
    ASSERT_TRUE(WaitForLanding());
    ExpectStoredShelvesWithCacheCovers();
}

// Closing while the scan is on its way gives it up: nothing lands afterwards, and the
// shelves stored in the file are saved as they were.
TEST_F(ScanThreadTest, CloseDuringTheScanGivesItUp) {
    CtomeshelDlg& window = Open();
    window.close();
    EXPECT_FALSE(steps_.Busy());
    EXPECT_FALSE(window.UpdateWorkInFlight());
    QTest::qWait(50);  // a landing still under way would run here
    EXPECT_TRUE(window.State().BookList.empty());
    EXPECT_EQ(TabTexts(), Names{u"すべて"});
    EXPECT_EQ(ReadBytes(root_ / "tomeshel.dat"), storedBytes_);
    EXPECT_TRUE(fs::exists(root_ / "tomeshel.ini"));
    EXPECT_TRUE(prompter_.shown.empty());
}

// A command that runs its own dialog while the scan is on its way: the scan's outcome waits
// until the command is done, and the shelves the command read and changed meanwhile are not
// merged a second time.
TEST_F(ScanThreadTest, CommandDuringTheScanHoldsItUntilTheCommandEnds) {
    CtomeshelDlg& window = Open();
    modals_.Then([&](QDialog& dialog) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !steps_.Busy(); }, kLandLimitMs));
        QTest::qWait(20);
        ExpectNothingLanded();
        dialog.findChild<QLineEdit*>(QStringLiteral("nameEdit"))->setText(QStringLiteral("新刊"));
        dialog.findChild<QPushButton*>(QStringLiteral("createButton"))->click();
    });
    window.NewShelf();
    EXPECT_EQ(modals_.runs, 1);

    EXPECT_FALSE(window.UpdateWorkInFlight());
    EXPECT_EQ(BookIds(), ListedIds());
    EXPECT_EQ(TabTexts(), (Names{u"すべて", u"漫画", u"小説", u"雑誌", u"新刊"}));
    EXPECT_EQ(window.State().ShelfList.front().books.size(), 10u);
    ShelfRecords saved;
    RecordingSink sink;
    ASSERT_TRUE(LoadShelfData(ShelfDataPath(), saved, sink));
    EXPECT_EQ(saved.back().name, u"新刊");
    EXPECT_EQ(saved.size(), 4u);
    // The first step comes after the landing, as after any scan.
    EXPECT_EQ(timers_.DueIn(kUpdateTimer), kFirstUpdateDelayMs);
    EXPECT_NE(window.State().UpdateTimerId, 0);
}

// The stop asked for while the scan is on its way: the books and shelves still land, and the
// update is stopped right after, as if the stop had come once the scan was done.
TEST_F(ScanThreadTest, StopDuringTheScanTakesEffectOnceItLands) {
    CtomeshelDlg& window = Open();
    window.StopUpdate();
    ASSERT_TRUE(WaitForLanding());
    EXPECT_EQ(BookIds(), ListedIds());
    EXPECT_EQ(TabTexts().size(), 4u);
    EXPECT_EQ(window.State().UpdateTimerId, 0);
    EXPECT_FALSE(timers_.IsArmed(kUpdateTimer));
    EXPECT_EQ(window.windowTitle().toStdU16String(), window.State().BaseCaption);
    EXPECT_TRUE(window.Menu().startUpdate->isEnabled());
    EXPECT_FALSE(window.Menu().stopUpdate->isEnabled());
}

// A new scan (the start command) while one is on its way drops the first: one landing, the
// books and shelves once.
TEST_F(ScanThreadTest, NewScanDropsTheOneOnItsWay) {
    CtomeshelDlg& window = Open();
    window.ScanContentFolder();
    ASSERT_TRUE(WaitForLanding());
    QTest::qWait(50);  // a landing of the dropped scan would run here
    EXPECT_EQ(BookIds(), ListedIds());
    EXPECT_EQ(TabTexts(), (Names{u"すべて", u"漫画", u"小説", u"雑誌"}));
    EXPECT_EQ(window.State().ShelfList.size(), 3u);
    EXPECT_EQ(timers_.SetCount(kUpdateTimer), 1);
}

}  // namespace
