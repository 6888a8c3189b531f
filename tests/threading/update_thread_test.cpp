#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fetch/book_data_file.h"
#include "fetch/cover_cache.h"
#include "fetch/data_file_hold.h"
#include "fetch/https_client.h"
#include "fetch/start_index.h"
#include "fetch/store_hosts.h"
#include "fetch/update_engine.h"
#include "library/paths.h"
#include "library/shelf_data_file.h"
#include "library/text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/jpeg_bytes.h"
#include "tests/support/local_store.h"
#include "tests/support/manual_timer_service.h"
#include "tests/support/scripted_prompter.h"
#include "tests/threading/threaded_window_fixture.h"
#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "ui/dialog_seams.h"
#include "ui/off_window_thread.h"
#include "ui/threaded_step_runner.h"
#include "ui/tomeshel_dlg.h"
#include "ui/update_pause.h"
#include "session/worker_threads.h"

namespace {

namespace fs = std::filesystem;

constexpr int kStoreLimitMs = 120000;  // the client's own limits, far above the wait bounds

// The threaded window with a local store that the client trusts.
class UpdateThreadTest : public ThreadedWindowTest {
protected:
    void SetUp() override {
        ThreadedWindowTest::SetUp();
        StoreHost = store_.Host();
        ImageHost = store_.Host();
        SetTrustedCertificateFile(store_.CaFile());
        SetHttpsTimeoutsForTesting(kStoreLimitMs, kStoreLimitMs, kStoreLimitMs);
    }

    void TearDown() override {
        ThreadedWindowTest::TearDown();
        SetHttpsTimeoutsForTesting(0, 0, 0);
        SetTrustedCertificateFile("");
    }

    void AddFolder(const std::u16string& id) {
        fs::create_directory(root_ / "content" / (fs::path(id).string() + "_EBOK"));
    }

    // A book fetched in an earlier run.
    void StoreBook(const std::u16string& id, const std::u16string& title) {
        AddFolder(id);
        BookRecord record;
        record.ID = id;
        record.title = title;
        record.headline = title;
        CreateBookFolder(id);
        ASSERT_TRUE(WriteBookDataFile(record));
        WriteBytes(root_ / "thumb" / (fs::path(id).string() + ".jpg"), JpegBytes(12, 16));
    }

    // A book never fetched, with its page and cover on the store (the cover on imageHost
    // instead when given).
    void NewBook(const std::u16string& id, const std::u16string& title,
                 const std::u16string& imageHost = u"") {
        AddFolder(id);
        const std::u16string cover = u"/images/I/" + id + u".jpg";
        store_.ServeBody(
            "/dp/" + Utf8(id),
            Utf8(u"<html><head><title>" + title +
                 u" | 著者 | 本</title></head><body>"
                 u"<a href='/s?ref_=series_rw_dp_labf'>" +
                 title + u"</a> (全2冊) の<b>1冊目</b><img alt=\"[表紙]\" src=\"https://" +
                 (imageHost.empty() ? store_.Host() : imageHost) + cover + u"\"></body></html>"));
        store_.ServeBody(Utf8(cover), JpegBytes(12, 16, Qt::red), 200, "image/jpeg");
    }

    CtomeshelDlg& Open() {
        OpenWindow();
        // The scan lands through the event loop and only then sets the first step's timer.
        EXPECT_TRUE(WaitForLanding());
        return *window_;
    }

    // The row IDs, top row first.
    std::vector<std::u16string> Rows() const {
        std::vector<std::u16string> ids;
        for (int row = 0; row < window_->List().Rows().rowCount(); ++row)
            ids.push_back(window_->BookIdOfRow(row));
        return ids;
    }

    const BookRecord& Record(const std::u16string& id) const {
        return *FindBook(window_->State().BookList, id);
    }

    LocalStore store_;
};

using Ids = std::vector<std::u16string>;

// The step's rows land together once the event loop runs, in the order the window's thread
// would have put them in: the stored books in reverse list order, the fetched book on top.
TEST_F(UpdateThreadTest, ResultsLandInOrderOnceTheLoopRuns) {
    const Ids stored{u"B0000000A1", u"B0000000A2", u"B0000000A3", u"B0000000A4"};
    for (const std::u16string& id : stored) StoreBook(id, u"棚の本 " + id);
    NewBook(u"B0000000N1", u"新しい本");
    CtomeshelDlg& window = Open();

    timers_.Advance(kFirstUpdateDelayMs);
    EXPECT_TRUE(window.UpdateWorkInFlight());
    EXPECT_FALSE(timers_.IsArmed(kUpdateTimer));  // no second step while one is at work
    ASSERT_TRUE(WaitForLanding());

    // The list order is the scan's: rows go in at the top up to the book never fetched.
    Ids expected;
    bool fetched = false;
    for (const BookRecord& record : window.State().BookList) {
        if (fetched) break;
        expected.insert(expected.begin(), record.ID);
        fetched = record.ID == u"B0000000N1";
    }
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(Record(u"B0000000N1").isnew, 1);
    EXPECT_EQ(Record(u"B0000000N1").title, u"新しい本");
    EXPECT_TRUE(fs::exists(root_ / "data" / "B0000000N1" / "data.txt"));
    EXPECT_TRUE(fs::exists(root_ / "thumb" / "B0000000N1.jpg"));
    EXPECT_NE(Record(u"B0000000N1").cover, 0u);
    EXPECT_EQ(Record(u"B0000000N1").cover, LoadCover(u"B0000000N1", u"", u""));
    EXPECT_EQ(splash_.hides, 1);
    EXPECT_EQ(timers_.DueIn(kUpdateTimer), kUpdateIntervalMs);

    // The next step lands the books behind, finds nothing left and stops the update.
    timers_.Advance(kUpdateIntervalMs);
    ASSERT_TRUE(WaitForLanding());
    EXPECT_EQ(window.List().Rows().rowCount(), 5);
    EXPECT_EQ(window.State().UpdateTimerId, 0);
    EXPECT_EQ(window.windowTitle().toStdU16String(), window.State().BaseCaption);
    EXPECT_TRUE(window.Menu().startUpdate->isEnabled());
    EXPECT_EQ(store_.RequestCount(), 2);
}

// A large library lands in several parts between which the window runs; the rows still end
// up as the window's thread alone would have put them: the list reversed, all at the top.
TEST_F(UpdateThreadTest, LargeLibraryLandsInPartsInOrder) {
    constexpr int kBooks = 1200;  // two parts
    for (int i = 0; i < kBooks; ++i) {
        const std::u16string id =
            u"B0" + std::u16string(8 - IntToText(i).size(), u'0') + IntToText(i);
        AddFolder(id);
        // Written plainly: the program's own writer flushes each file to the disk.
        fs::create_directory(root_ / "data" / fs::path(id));
        WriteBytes(root_ / "data" / fs::path(id) / "data.txt", "title = " + Utf8(id) + "\r\n");
    }
    CtomeshelDlg& window = Open();
    std::vector<int> rowCounts;
    QObject::connect(&window.List().Rows(), &QAbstractItemModel::rowsInserted,
                     [&] { rowCounts.push_back(window.List().Rows().rowCount()); });

    timers_.Advance(kFirstUpdateDelayMs);
    ASSERT_TRUE(WaitForLanding());

    // How many parts the rows come in depends on how far the reader is ahead of the window,
    // which a loaded machine changes; the order they end up in does not.
    EXPECT_FALSE(rowCounts.empty());
    Ids expected;
    for (const BookRecord& record : window.State().BookList)
        expected.insert(expected.begin(), record.ID);
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(window.State().UpdateTimerId, 0);  // nothing left: stopped after the last part
}

// Book folders made and removed while the first step lands its parts and fetches a book from a
// slow store: the listing waits for the step, and then no book is lost, doubled or shown twice;
// a removed book's files stay.
TEST_F(UpdateThreadTest, FoldersMadeAndRemovedWhileAStepLandsCostNoBook) {
    constexpr int kBooks = 1200;
    const auto idOf = [](int i) {
        return u"B0" + std::u16string(8 - IntToText(i).size(), u'0') + IntToText(i);
    };
    for (int i = 0; i < kBooks; ++i) {
        const std::u16string id = idOf(i);
        AddFolder(id);
        fs::create_directory(root_ / "data" / fs::path(id));
        WriteBytes(root_ / "data" / fs::path(id) / "data.txt", "title = " + Utf8(id) + "\r\n");
    }
    const std::u16string fetched = u"B0ZZZZZZZZ";  // listed last: fetched after the loads
    AddFolder(fetched);
    store_.ServeBody("/dp/" + Utf8(fetched),
                     "<html><head><title>" + std::string(2000, 'x') + "</title></head></html>");
    store_.SetRecordSize(64);
    store_.SetRecordDelay(std::chrono::milliseconds(50));
    CtomeshelDlg& window = Open();
    timers_.Advance(kFirstUpdateDelayMs);  // the step starts on its thread
    for (int i = 0; i < 5; ++i)
        fs::remove_all(root_ / "content" / (fs::path(idOf(i * 100)).string() + "_EBOK"));
    for (int i = 0; i < 30; ++i) AddFolder(idOf(kBooks + i));
    ASSERT_TRUE(QTest::qWaitFor([&] { return timers_.IsArmed(kRescanTimer); }, kLandLimitMs));
    timers_.Advance(kRescanSettleMs);
    // Nothing of the list moves while the step is at work.
    while (window.UpdateWorkInFlight()) {
        ASSERT_EQ(window.State().BookList.size(), static_cast<std::size_t>(kBooks + 1));
        QTest::qWait(10);
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return window.State().BookList.size() == static_cast<std::size_t>(kBooks + 1 - 5 + 30);
        },
        kLandLimitMs));

    // (The step loads the stored books listed before the book it fetches; the others wait for
    // the next step, as do the new books.)
    std::set<std::u16string> seen;
    std::size_t withData = 0;
    for (const BookRecord& record : window.State().BookList) {
        EXPECT_TRUE(seen.insert(record.ID).second) << "twice in the list";
        if (record.getted != 1) continue;
        ++withData;
        EXPECT_TRUE(record.ID < idOf(kBooks) || record.ID == fetched)
            << "a new book cannot have data yet";
        if (record.ID != fetched) {
            EXPECT_EQ(record.title, record.ID);
        }
    }
    EXPECT_GT(withData, 0u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(seen.count(idOf(i * 100)), 0u);
        EXPECT_TRUE(fs::exists(root_ / "data" / fs::path(idOf(i * 100)) / "data.txt"));
    }
    EXPECT_EQ(Rows().size(), withData);
}

// The first step's data files are read ahead while its timer runs; what was read lands as if
// the step had read it: the stored books with their data, the book never fetched fetched.
TEST_F(UpdateThreadTest, FilesReadAheadLandAsTheStepWouldReadThem) {
    StoreBook(u"B0000000A1", u"棚の本 一");
    StoreBook(u"B0000000A2", u"棚の本 二");
    NewBook(u"B0000000N1", u"新しい本");
    CtomeshelDlg& window = Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps_.PrefetchDone(); }, kLandLimitMs));

    timers_.Advance(kFirstUpdateDelayMs);
    ASSERT_TRUE(WaitForLanding());
    timers_.Advance(kUpdateIntervalMs);  // the books behind the fetched one, if any
    ASSERT_TRUE(WaitForLanding());
    EXPECT_EQ(Record(u"B0000000A1").title, u"棚の本 一");
    EXPECT_EQ(Record(u"B0000000A2").title, u"棚の本 二");
    EXPECT_EQ(Record(u"B0000000N1").title, u"新しい本");
    for (const BookRecord& record : window.State().BookList) EXPECT_EQ(record.getted, 1);
    EXPECT_EQ(Record(u"B0000000N1").isnew, 1);
    EXPECT_EQ(Record(u"B0000000A1").isnew, 0);
    EXPECT_EQ(store_.RequestCount(), 2);  // the page and the cover of the new book
}

// A command after the read-ahead may have changed a data file (data entered by hand, a
// re-fetch): the step lands the file as the command left it, not what was read before.
TEST_F(UpdateThreadTest, CommandAfterTheReadAheadHasTheStepReadTheFilesAgain) {
    StoreBook(u"B0000000A1", u"前の題");
    StoreBook(u"B0000000A2", u"そのままの題");
    CtomeshelDlg& window = Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps_.PrefetchDone(); }, kLandLimitMs));
    {
        const UpdatePause command(window.State(), window.Timers());
        BookRecord changed;
        changed.ID = u"B0000000A1";
        changed.title = u"書き直した題";
        ASSERT_TRUE(WriteBookDataFile(changed));
    }
    timers_.Advance(kUpdateIntervalMs);  // the command set timer 1 again
    ASSERT_TRUE(WaitForLanding());
    EXPECT_EQ(Record(u"B0000000A1").title, u"書き直した題");
    EXPECT_EQ(Record(u"B0000000A2").title, u"そのままの題");
}

// A command while the page is on its way: the download is given up at once, nothing lands
// while the command works (also when it runs the event loop, as a dialog does), the stored
// books land when it ends, and the book is fetched a minute later, not counted as failed.
TEST_F(UpdateThreadTest, CommandDuringAFetchHoldsItBackUntilTheCommandEnds) {
    StoreBook(u"B0000000A1", u"棚の本");
    NewBook(u"B0000000N1", u"新しい本");
    store_.SetMisbehaviour(LocalStore::Misbehaviour::Stall);
    CtomeshelDlg& window = Open();
    timers_.Advance(kFirstUpdateDelayMs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store_.RequestCount() == 1; }, kLandLimitMs));

    {
        const UpdatePause command(window.State(), window.Timers());
        // The step ends while the command runs the event loop, and waits for it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !steps_.Busy(); }, kLandLimitMs));
        EXPECT_TRUE(window.UpdateWorkInFlight());
        EXPECT_TRUE(Rows().empty());
        for (const BookRecord& record : window.State().BookList) EXPECT_EQ(record.getted, 0);
        EXPECT_FALSE(timers_.IsArmed(kUpdateTimer));
    }
    ASSERT_TRUE(WaitForLanding());
    const bool storedFirst = window.State().BookList.front().ID == u"B0000000A1";
    EXPECT_EQ(Rows(), storedFirst ? Ids{u"B0000000A1"} : Ids{});
    EXPECT_EQ(Record(u"B0000000N1").getted, 0);
    EXPECT_EQ(Record(u"B0000000N1").fetchfailures, 0);
    EXPECT_FALSE(fs::exists(root_ / "data" / "B0000000N1" / "data.txt"));
    EXPECT_EQ(timers_.DueIn(kUpdateTimer), kUpdateIntervalMs);
    EXPECT_EQ(splash_.hides, 0);

    store_.SetMisbehaviour(LocalStore::Misbehaviour::None);
    timers_.Advance(kUpdateIntervalMs);
    ASSERT_TRUE(WaitForLanding());
    EXPECT_EQ(Record(u"B0000000N1").getted, 1);
    EXPECT_EQ(Rows().front(), u"B0000000N1");
}

// A command while a new book's cover is on its way gives the download up: the book lands
// without its cover, which stays due, and a later step downloads it.
TEST_F(UpdateThreadTest, CoverGivenUpForACommandIsDownloadedByALaterStep) {
    LocalStore images;  // the page comes at once, the cover only once the command is done
    images.SetMisbehaviour(LocalStore::Misbehaviour::Stall);
    ImageHost = images.Host();
    NewBook(u"B0000000N1", u"新しい本", images.Host());
    const fs::path bothAuthorities = root_ / "authorities.pem";
    WriteBytes(bothAuthorities, ReadBytes(store_.CaFile()) + ReadBytes(images.CaFile()));
    SetTrustedCertificateFile(bothAuthorities.string());
    CtomeshelDlg& window = Open();
    timers_.Advance(kFirstUpdateDelayMs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return images.RequestCount() == 1; }, kLandLimitMs));

    { const UpdatePause command(window.State(), window.Timers()); }
    ASSERT_TRUE(WaitForLanding());
    EXPECT_EQ(Record(u"B0000000N1").getted, 1);
    EXPECT_EQ(Record(u"B0000000N1").isnew, 1);
    EXPECT_EQ(Record(u"B0000000N1").cover, 0u);
    EXPECT_NE(window.State().UpdateTimerId, 0);

    images.SetMisbehaviour(LocalStore::Misbehaviour::None);
    images.ServeBody("/images/I/B0000000N1.jpg", JpegBytes(12, 16, Qt::red), 200, "image/jpeg");
    timers_.Advance(kUpdateIntervalMs);
    ASSERT_TRUE(WaitForLanding());
    EXPECT_EQ(images.RequestCount(), 2);
    EXPECT_TRUE(fs::exists(root_ / "thumb" / "B0000000N1.jpg"));
    EXPECT_NE(Record(u"B0000000N1").cover, 0u);
    EXPECT_EQ(Record(u"B0000000N1").cover, LoadCover(u"B0000000N1", u"", u""));
}

// A cover file deleted while the program was closed, its size still in the start-up index:
// the cover is downloaded again by the next step that fetches no page (the update keeps
// stepping for another book's cover, which the store does not have), and the next index
// keeps no size for a file that is not there.
TEST_F(UpdateThreadTest, ACoverGoneSinceTheIndexIsDownloadedAgain) {
    for (const char16_t* id : {u"B0000000A1", u"B0000000A2"}) {
        AddFolder(id);
        BookRecord record;
        record.ID = id;
        record.title = u"表紙のある本";
        record.thumburl = u"https://" + store_.Host() + u"/images/I/" + id + u".jpg";
        CreateBookFolder(record.ID);
        ASSERT_TRUE(WriteBookDataFile(record));
    }
    const fs::path cover = root_ / "thumb" / "B0000000A1.jpg";
    WriteBytes(cover, JpegBytes(12, 16));
    store_.ServeBody("/images/I/B0000000A1.jpg", JpegBytes(12, 16, Qt::red), 200, "image/jpeg");

    Open();
    timers_.Advance(kFirstUpdateDelayMs);
    ASSERT_TRUE(WaitForLanding());
    window_->close();  // writes the index, with the cover's size
    ASSERT_TRUE(QTest::qWaitFor([] { return RunningWorkers() == 0; }, kLandLimitMs));
    window_.reset();
    ASSERT_EQ(ReadStartIndex(root_ / "tomeshel.idx", ProgramFolder())->Find(u"B0000000A1")->coverWidth,
              12);
    fs::remove(cover);

    Open();
    timers_.Advance(kFirstUpdateDelayMs);  // the list from the index, then the check
    ASSERT_TRUE(WaitForLanding());
    const int requests = store_.RequestCount();
    timers_.Advance(kUpdateIntervalMs);
    ASSERT_TRUE(WaitForLanding());
    EXPECT_EQ(store_.RequestCount(), requests + 1);
    EXPECT_TRUE(fs::exists(cover));
    EXPECT_NE(LoadCover(u"B0000000A1", u"", u""), 0u);
}

// Data entered by hand on a shelf tab while a step has read the book's old data file: the
// step lands after the command and leaves the book as the command left it.
TEST_F(UpdateThreadTest, HandEditDuringAStepsReadingWinsOverIt) {
    StoreBook(u"B0000000A1", u"前の題");
    ShelfRecords shelves(1);
    shelves.front().name = u"棚";
    BookRecord& onShelf = shelves.front().books.emplace_back();
    onShelf.ID = u"B0000000A1";
    onShelf.title = u"前の題";
    onShelf.getted = 1;
    ScriptedPrompter quiet;
    ASSERT_TRUE(SaveShelfData((root_ / "tomeshel.dat").u16string(), shelves, quiet));
    CtomeshelDlg& window = Open();
    window.TabBar().setCurrentIndex(1);
    ASSERT_EQ(Rows(), Ids{u"B0000000A1"});
    window.List().SelectRows({0});

    timers_.Advance(kUpdateIntervalMs);  // the tab switch set timer 1 again
    modals_.Then([&](QDialog& dialog) {
        // The step reads the old file and ends while the dialog is open; it lands afterwards.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !steps_.Busy(); }, kLandLimitMs));
        ASSERT_TRUE(window.UpdateWorkInFlight());
        dialog.findChild<QLineEdit*>(QStringLiteral("titleEdit"))
            ->setText(QStringLiteral("手で直した題"));
        dialog.findChild<QLineEdit*>(QStringLiteral("volumeEdit"))->setText(QStringLiteral("1"));
        dialog.findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    window.EditBookData();
    ASSERT_TRUE(WaitForLanding());

    EXPECT_EQ(Record(u"B0000000A1").title, u"手で直した題");
    EXPECT_EQ(window.State().ShelfList.front().books.front().title, u"手で直した題");
    window.TabBar().setCurrentIndex(0);
    EXPECT_EQ(Rows(), Ids{u"B0000000A1"});
    EXPECT_EQ(window.List().Rows().Text(0, 1).toStdU16String(), u"手で直した題");
}

// Closing the window while the page is on its way: the step is given up without waiting for
// the store, nothing lands afterwards, and the settings and shelves are saved as ever.
TEST_F(UpdateThreadTest, CloseDuringAFetchGivesItUp) {
    StoreBook(u"B0000000A1", u"棚の本");
    NewBook(u"B0000000N1", u"新しい本");
    store_.SetMisbehaviour(LocalStore::Misbehaviour::Stall);
    CtomeshelDlg& window = Open();
    timers_.Advance(kFirstUpdateDelayMs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store_.RequestCount() == 1; }, kLandLimitMs));

    window.close();
    EXPECT_FALSE(steps_.Busy());
    EXPECT_FALSE(window.UpdateWorkInFlight());
    QTest::qWait(50);  // a landing still under way would run here
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(fs::exists(root_ / "tomeshel.ini"));
    EXPECT_TRUE(fs::exists(root_ / "tomeshel.dat"));
    EXPECT_FALSE(fs::exists(root_ / "data" / "B0000000N1" / "data.txt"));
    EXPECT_TRUE(prompter_.shown.empty());
}

// A data file whose reading hangs (a network folder gone away) while it is read ahead and
// then by the step: no command waits for it, and the book lands once the reading ends.
TEST_F(UpdateThreadTest, ReadThatHangsHoldsUpNoCommand) {
    StoreBook(u"B0000000A1", u"棚の本");
    StoreBook(u"B0000000H1", u"遠い本");
    ScopedDataFileHold hanging(u"B0000000H1");
    CtomeshelDlg& window = Open();
    ASSERT_TRUE(hanging.WaitForReader(std::chrono::milliseconds(kLandLimitMs)));  // read ahead

    // Only a command that waits for the reading lets the watchdog end it.
    std::mutex mutex;
    std::condition_variable commandsDone;
    bool done = false;
    bool watchdogEndedTheReading = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (commandsDone.wait_for(lock, std::chrono::milliseconds(kLandLimitMs),
                                  [&] { return done; }))
            return;
        watchdogEndedTheReading = true;
        hanging.Release();
    });
    { const UpdatePause command(window.State(), window.Timers()); }
    timers_.Advance(kUpdateIntervalMs);  // the step reads the file itself, and hangs too
    { const UpdatePause command(window.State(), window.Timers()); }
    window.Menu().stopUpdate->trigger();
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    commandsDone.notify_all();
    watchdog.join();
    EXPECT_FALSE(watchdogEndedTheReading);
    EXPECT_TRUE(window.UpdateWorkInFlight());

    hanging.Release();
    ASSERT_TRUE(WaitForLanding());
    EXPECT_EQ(Record(u"B0000000A1").title, u"棚の本");
    EXPECT_EQ(Record(u"B0000000H1").title, u"遠い本");  // read at last
}

// Closing the window while a reading hangs: the window goes at once, without waiting for the
// work while it shows, and saves; the work is left to end by itself.
TEST_F(UpdateThreadTest, CloseDuringAReadThatHangsGoesAtOnce) {
    StoreBook(u"B0000000A1", u"棚の本");
    StoreBook(u"B0000000H1", u"遠い本");
    ScopedDataFileHold hanging(u"B0000000H1");
    CtomeshelDlg& window = Open();
    ASSERT_TRUE(hanging.WaitForReader(std::chrono::milliseconds(kLandLimitMs)));
    timers_.Advance(kFirstUpdateDelayMs);
    int waitsWhileShown = 0;
    steps_.onDrop = [&](std::chrono::milliseconds limit) {
        if (limit.count() > 0 && window.isVisible()) ++waitsWhileShown;
    };

    window.close();
    EXPECT_EQ(waitsWhileShown, 0);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(fs::exists(root_ / "tomeshel.ini"));
    EXPECT_TRUE(fs::exists(root_ / "tomeshel.dat"));
    EXPECT_GE(RunningWorkers(), 1);
    hanging.Release();  // the fixture waits for the work to end
}

// The end of the process while a worker does not stop: the process ends at once with its
// code and without the teardown of globals the worker may be using (an exit handler stands
// for it); with no worker left the teardown runs as ever.
void TeardownRuns() { std::_Exit(3); }

TEST(ProcessEndTest, WorkerStillRunningSkipsTheTeardown) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto end = [](bool stuckWorker) {
        std::atexit(TeardownRuns);
        if (stuckWorker) {
            StartWorker([] {
                for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
            });
        }
        std::exit(FinishProcess(0, std::chrono::milliseconds(10)));
    };
    EXPECT_EXIT(end(true), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(end(false), testing::ExitedWithCode(3), "");
}

// What saves killed in an earlier run left beside the settings, the shelves and a book data
// file.
std::vector<fs::path> LeaveKilledSaves(const fs::path& root) {
    const std::vector<fs::path> leftovers = {root / "tomeshel.ini.tmp-1-0",
                                             root / "tomeshel.dat.tmp-1-1",
                                             root / "data" / "B0000000A1" / "data.txt.tmp-1-2"};
    for (const fs::path& leftover : leftovers) WriteBytes(leftover, "x");
    return leftovers;
}

bool AllGone(const std::vector<fs::path>& files) {
    for (const fs::path& file : files)
        if (fs::exists(file)) return false;
    return true;
}

// A start removes, off the window's thread, what killed saves left, once the first step has
// landed (it would only compete with the start-up before).
TEST_F(UpdateThreadTest, StartRemovesWhatKilledSavesLeft) {
    StoreBook(u"B0000000A1", u"棚の本");
    const std::vector<fs::path> leftovers = LeaveKilledSaves(root_);
    Open();
    timers_.Advance(kFirstUpdateDelayMs);
    ASSERT_TRUE(WaitForLanding());
    EXPECT_TRUE(QTest::qWaitFor([&] { return AllGone(leftovers); }, kLandLimitMs));
    EXPECT_TRUE(fs::exists(root_ / "data" / "B0000000A1" / "data.txt"));
}

// With the content folder missing no step comes: the sweep runs once the scan has landed.
TEST_F(UpdateThreadTest, StartWithoutAContentFolderStillRemovesWhatKilledSavesLeft) {
    StoreBook(u"B0000000A1", u"棚の本");
    fs::remove_all(root_ / "content");
    const std::vector<fs::path> leftovers = LeaveKilledSaves(root_);
    Open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return AllGone(leftovers); }, kLandLimitMs));
    EXPECT_TRUE(fs::exists(root_ / "data" / "B0000000A1" / "data.txt"));
}

// The runner on its own: a step waiting on a store that never answers lets go when dropped,
// long before the client's own time limit, and never calls its landing.
TEST_F(UpdateThreadTest, DroppedStepLetsGoOfAStalledStore) {
    NewBook(u"B0000000N1", u"新しい本");
    store_.SetMisbehaviour(LocalStore::Misbehaviour::Stall);
    BookRecords books;
    books.emplace_back().ID = u"B0000000N1";
    ThreadedStepRunner runner;
    bool landed = false;
    runner.Start(PlanStep(books),
                 [&](std::vector<StepEvent>&&, bool, std::optional<bool>) { landed = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return store_.RequestCount() == 1; }, kLandLimitMs));

    EXPECT_TRUE(runner.Drop(std::chrono::milliseconds(kLandLimitMs)));
    EXPECT_FALSE(runner.Busy());
    QTest::qWait(50);
    EXPECT_FALSE(landed);
}

// A runner dropped without waiting (the window closing) and then destroyed while its step
// still reads: the step ends by itself and never reaches the runner that is gone.
TEST_F(UpdateThreadTest, StepEndingAfterItsRunnerIsGoneTouchesNothing) {
    StoreBook(u"B0000000H1", u"遠い本");
    ScopedDataFileHold hanging(u"B0000000H1");
    BookRecords books;
    books.emplace_back().ID = u"B0000000H1";
    bool landed = false;
    {
        ThreadedStepRunner runner;
        runner.Start(PlanStep(books),
                     [&](std::vector<StepEvent>&&, bool, std::optional<bool>) { landed = true; });
        ASSERT_TRUE(hanging.WaitForReader(std::chrono::milliseconds(kLandLimitMs)));
        EXPECT_FALSE(runner.Drop(std::chrono::milliseconds(0)));
    }
    hanging.Release();
    ASSERT_TRUE(QTest::qWaitFor([] { return RunningWorkers() == 0; }, kLandLimitMs));
    QTest::qWait(20);
    EXPECT_FALSE(landed);
}

// Work run off the window's thread: the window's timers and paints go on meanwhile, keys and
// clicks are dropped, and the caller continues only once the work is done.
TEST(OffWindowThreadTest, WindowKeepsRunningButTakesNoInputUntilTheWorkIsDone) {
    QWidget window;
    QLineEdit field(&window);
    window.show();
    std::atomic<bool> release{false};
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (++ticks == 1) {
            QTest::keyClicks(&field, QStringLiteral("abc"));
            QTest::mouseDClick(&field, Qt::LeftButton);
        }
        if (ticks == 3) release = true;
    });
    ticker.start(1);
    bool finished = false;
    EXPECT_TRUE(RunOffWindowThread(window, [&] {
        while (!release) std::this_thread::yield();
        finished = true;
    }));
    EXPECT_TRUE(finished);
    EXPECT_GE(ticks, 3);
    EXPECT_TRUE(field.text().isEmpty());
    QTest::keyClicks(&field, QStringLiteral("d"));
    EXPECT_EQ(field.text(), QStringLiteral("d")) << "input works again afterwards";
}

}  // namespace
