#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <optional>
#include <vector>

#include "data_window_fixture.h"
#include "fetch/cover_cache.h"
#include "fetch/store_hosts.h"
#include "library/text.h"
#include "platform/atomic_file.h"
#include "support/file_bytes.h"
#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "ui/row_key.h"

namespace {

namespace fs = std::filesystem;

const char16_t kComment[] = u"手で書いた\r\n二行目";

// Three stored books with covers; the middle one carries a comment typed by hand and sits on
// both shelves, the first on the first shelf only.
class RefetchTest : public DataWindowTest {
protected:
    void SetUp() override {
        DataWindowTest::SetUp();
        for (const char16_t* id : {u"B000000001", u"B000000002", u"B000000003"}) {
            AddBookFolder(id);
            BookRecord book = Book(id, u"古い題名");
            book.headline = u"古い題名 | 古い著者 | 本";
            book.author = u"古い著者";
            book.thumburl = u"https://" + store_.Host() + u"/images/I/old.jpg";
            if (std::u16string(id) == u"B000000002") book.comment = kComment;
            StoreBook(book, QSize(10, 14), Qt::blue);
        }
        BookRecord onShelf = Book(u"B000000002", u"古い題名");
        onShelf.comment = kComment;
        StoreShelves({ShelfRecord{u"漫画", {Book(u"B000000001", u"古い題名"), onShelf}, 0},
                      ShelfRecord{u"小説", {onShelf}, 0}});
        OpenAndLoad();
        // Rows go in at the top: the All list shows 3, 2, 1.
        ASSERT_EQ(window_->List().Rows().rowCount(), 3);
        cover_ = LoadCover(u"B000000002", u"", u"");
        ASSERT_NE(cover_, 0u);
    }

    void ExpectRefetched(const BookRecord& record) {
        EXPECT_EQ(record.title, u"新しい題名");
        EXPECT_EQ(record.author, u"新しい著者");
        EXPECT_EQ(record.number, 7);
        EXPECT_EQ(record.headline, u"新しい題名 7 | 新しい著者 | 本");
        EXPECT_EQ(record.isnew, 1);
        EXPECT_EQ(record.getted, 1);
        EXPECT_EQ(record.comment, kComment);
        EXPECT_EQ(record.cover, cover_);  // the cached cover stays, though the page names another
    }

    ImageHandle cover_ = 0;
};

TEST_F(RefetchTest, FromAShelfTabEveryCopyChangesAndTheRowStaysInPlace) {
    for (const int tab : {1, 0}) {
        SCOPED_TRACE(tab);
        ServeBook(u"B000000002", u"新しい題名", u"新しい著者", 7);
        SelectTab(tab);
        const int row = SelectRowOf(u"B000000002");
        const int rows = window_->List().Rows().rowCount();
        window_->State().UpdateTimerId = kUpdateTimer;  // as if the update were running

        window_->RefetchBook();

        EXPECT_EQ(window_->List().Rows().rowCount(), rows);
        EXPECT_EQ(RowText(row, 0), RowKey(AllRecord(u"B000000002")));
        EXPECT_EQ(SplitRowKey(RowText(row, 0)).flag, u"1");
        EXPECT_EQ(RowText(row, 1), u"新しい題名");
        EXPECT_EQ(RowText(row, 2), u"7");
        EXPECT_EQ(RowText(row, 5), kComment);
        ExpectRefetched(AllRecord(u"B000000002"));
        ExpectRefetched(ShelfRecordOf(1, u"B000000002"));
        ExpectRefetched(ShelfRecordOf(2, u"B000000002"));
        EXPECT_EQ(ShelfRecordOf(1, u"B000000001").title, u"古い題名");
        EXPECT_EQ(ReadBytes(DataFile(u"B000000002")),
                  Utf8(u"headline = 新しい題名 7 | 新しい著者 | 本\r\ntitle = 新しい題名\r\n"
                       u"number = 7\r\nauthor = 新しい著者\r\n\r\nthumburl = https://" +
                       store_.Host() +
                       u"/images/I/new-B000000002.jpg\r\ncomment = 手で書いた<br>二行目\r\n"));
        EXPECT_FALSE(fs::exists(DataFile(u"B000000002").parent_path() / "html.txt"));
        // The update waits a full minute after the command.
        EXPECT_EQ(timers_.DueIn(kUpdateTimer), kUpdateIntervalMs);
        // Put the old data back for the next round.
        for (BookRecord* copy : {&AllRecord(u"B000000002"), &ShelfRecordOf(1, u"B000000002"),
                                 &ShelfRecordOf(2, u"B000000002")})
            copy->title = u"古い題名";
    }
    EXPECT_EQ(store_.RequestCount(), 2);  // two pages, no cover
}

// The page arrives but its data file cannot be written: the user is told, and the close
// writes what the row shows.
TEST_F(RefetchTest, APageWhoseDataFileCannotBeWrittenIsToldAndWrittenAtTheClose) {
    ServeBook(u"B000000003", u"新しい題名", u"新しい著者", 7);
    SelectTab(0);
    const int row = SelectRowOf(u"B000000003");
    const std::string before = ReadBytes(DataFile(u"B000000003"));
    {
        const ScopedWriteFault full(0);
        window_->RefetchBook();
    }
    ASSERT_EQ(prompter_.shown.size(), 1u);
    EXPECT_EQ(prompter_.shown[0].text.rfind(u"本のデータの保存に失敗しました。", 0), 0u);
    EXPECT_EQ(RowText(row, 1), u"新しい題名");
    EXPECT_EQ(ReadBytes(DataFile(u"B000000003")), before);

    window_->close();
    EXPECT_NE(ReadBytes(DataFile(u"B000000003")).find(Utf8(u"title = 新しい題名\r\n")),
              std::string::npos);
    EXPECT_EQ(prompter_.shown.size(), 1u);
}

// The store answers with a robot check, a server error or not at all: nothing changes.
TEST_F(RefetchTest, AFailedFetchChangesNothing) {
    struct Case {
        const char* name;
        std::string body;
        int status;
    };
    const std::string robotCheck =
        "<html><head><title>Amazon.co.jp</title></head><body><form method=\"get\" "
        "action=\"/errors/validateCaptcha\"><input name=\"field-keywords\"></form></body></html>";
    for (const Case& c : {Case{"robot check", robotCheck, 200}, Case{"server error", "busy", 503},
                          Case{"no answer", "", 0}}) {
        SCOPED_TRACE(c.name);
        if (c.status == 0)
            StoreHost = u"localhost:1";  // nothing listens there
        else
            store_.ServeBody("/dp/B000000002", c.body, c.status);
        SelectTab(1);
        const int row = SelectRowOf(u"B000000002");
        const std::string fileBefore = ReadBytes(DataFile(u"B000000002"));
        const QString keyBefore = window_->List().Rows().Text(row, 0);

        window_->RefetchBook();

        EXPECT_EQ(ReadBytes(DataFile(u"B000000002")), fileBefore);
        EXPECT_EQ(window_->List().Rows().Text(row, 0), keyBefore);
        EXPECT_EQ(RowText(row, 1), u"古い題名");
        for (const BookRecord* copy : {&AllRecord(u"B000000002"), &ShelfRecordOf(1, u"B000000002"),
                                       &ShelfRecordOf(2, u"B000000002")}) {
            EXPECT_EQ(copy->title, u"古い題名");
            EXPECT_EQ(copy->isnew, 0);
        }
        EXPECT_FALSE(fs::exists(DataFile(u"B000000002").parent_path() / "html.txt"));
        StoreHost = store_.Host();
    }
}

// A store that sends its answer in small pieces with pauses between them: the window's event
// loop goes on while the page comes (its timers tick, under the wait cursor, with the update
// held), and the page lands when it is complete, as from a quick store.
TEST_F(RefetchTest, ASlowStoreLeavesTheWindowRunningAndThePageLandsAsBefore) {
    ServeBook(u"B000000002", u"新しい題名", u"新しい著者", 7);
    store_.SetRecordSize(64);
    store_.SetRecordDelay(std::chrono::milliseconds(30));
    SelectTab(1);
    const int row = SelectRowOf(u"B000000002");
    window_->State().UpdateTimerId = kUpdateTimer;

    struct Tick {
        bool waitCursor;
        bool updateTimerSet;
        std::u16string title;
    };
    std::vector<Tick> ticks;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const QCursor* cursor = QApplication::overrideCursor();
        ticks.push_back({cursor && cursor->shape() == Qt::WaitCursor,
                         timers_.DueIn(kUpdateTimer) >= 0, AllRecord(u"B000000002").title});
    });
    ticker.start(5);
    window_->RefetchBook();
    ticker.stop();

    ASSERT_FALSE(ticks.empty()) << "the event loop did not run during the fetch";
    for (const Tick& tick : ticks) {
        EXPECT_TRUE(tick.waitCursor);
        EXPECT_FALSE(tick.updateTimerSet);
        EXPECT_EQ(tick.title, u"古い題名");
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(RowText(row, 1), u"新しい題名");
    EXPECT_EQ(RowText(row, 2), u"7");
    ExpectRefetched(AllRecord(u"B000000002"));
    ExpectRefetched(ShelfRecordOf(1, u"B000000002"));
    ExpectRefetched(ShelfRecordOf(2, u"B000000002"));
    EXPECT_EQ(timers_.DueIn(kUpdateTimer), kUpdateIntervalMs);
}

// A book whose cover file is gone, re-fetched from a slow image host: the window's event loop
// goes on while the cover comes, as while the page comes, and the cover is then the cache's
// answer for the book, shown in its row.
TEST_F(RefetchTest, ASlowImageHostLeavesTheWindowRunningAndTheCoverLands) {
    fs::remove(PathFromText(CoverFilePath(u"B000000003")));
    ForgetGoneCover(u"B000000003");
    ServeBook(u"B000000003", u"新しい題名", u"新しい著者", 7);
    store_.SetRecordSize(64);
    store_.SetRecordDelay(std::chrono::milliseconds(30));
    SelectTab(0);
    SelectRowOf(u"B000000003");

    int ticksDuringTheCover = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (store_.RequestCount() == 2) ++ticksDuringTheCover;
    });
    ticker.start(5);
    window_->RefetchBook();
    ticker.stop();

    EXPECT_EQ(store_.RequestCount(), 2);  // the page, then the cover
    EXPECT_GT(ticksDuringTheCover, 0) << "the window's thread waited for the cover";
    const ImageHandle cover = AllRecord(u"B000000003").cover;
    EXPECT_NE(cover, 0u);
    EXPECT_EQ(CachedCover(u"B000000003"), std::optional<ImageHandle>(cover));
    EXPECT_TRUE(CoverFileExists(u"B000000003"));
    EXPECT_EQ(AllRecord(u"B000000003").title, u"新しい題名");
    EXPECT_NE(ReadBytes(DataFile(u"B000000003")).find(Utf8(u"title = 新しい題名\r\n")),
              std::string::npos);
}

// A close asked for while a slow store answers saves at once, as any close does (at the end
// of a Windows session the process may end as soon as the close returns), and gives the
// fetch up: the book keeps its data.
TEST_F(RefetchTest, ACloseDuringASlowFetchSavesAtOnceAndGivesTheFetchUp) {
    ServeBook(u"B000000002", u"新しい題名", u"新しい著者", 7);
    store_.SetRecordSize(64);
    store_.SetRecordDelay(std::chrono::milliseconds(30));
    window_->show();
    const int row = SelectRowOf(u"B000000002");
    // (The start-up index is written only when the list changed since it was written last.)
    const std::vector<fs::path> saved = {ProgramPath() / "tomeshel.ini",
                                         ProgramPath() / "tomeshel.dat"};
    for (const fs::path& file : saved) fs::remove(file);
    std::vector<bool> savedByTheClose;
    QTimer::singleShot(0, window_.get(), [&] {
        window_->close();
        for (const fs::path& file : saved) savedByTheClose.push_back(fs::exists(file));
    });
    window_->RefetchBook();

    EXPECT_EQ(savedByTheClose, std::vector<bool>(saved.size(), true));
    EXPECT_FALSE(window_->isVisible());
    EXPECT_EQ(AllRecord(u"B000000002").title, u"古い題名");
    EXPECT_EQ(RowText(row, 1), u"古い題名");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A close that comes once the page is in, while its cover still comes, gives the re-fetch up
// whole: nothing of the page lands, in the record, its row or its data file.
TEST_F(RefetchTest, ACloseDuringTheCoverDownloadLandsNothingOfThePage) {
    fs::remove(PathFromText(CoverFilePath(u"B000000003")));
    ForgetGoneCover(u"B000000003");
    ServeBook(u"B000000003", u"新しい題名", u"新しい著者", 7);
    store_.SetRecordSize(64);
    store_.SetRecordDelay(std::chrono::milliseconds(30));
    window_->show();
    const int row = SelectRowOf(u"B000000003");
    const std::string stored = ReadBytes(DataFile(u"B000000003"));
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (store_.RequestCount() == 2 && window_->isVisible()) window_->close();
    });
    closer.start(5);
    window_->RefetchBook();
    closer.stop();

    EXPECT_FALSE(window_->isVisible());
    EXPECT_EQ(store_.RequestCount(), 2);  // the page came whole
    EXPECT_EQ(AllRecord(u"B000000003").title, u"古い題名");
    EXPECT_EQ(RowText(row, 1), u"古い題名");
    EXPECT_EQ(ReadBytes(DataFile(u"B000000003")), stored);
}

TEST_F(RefetchTest, NoSelectedRowFetchesNothing) {
    window_->List().clearSelection();
    window_->RefetchBook();
    EXPECT_EQ(store_.RequestCount(), 0);
    EXPECT_EQ(timers_.DueIn(kUpdateTimer), -1);  // the update had stopped: nothing set
}

}  // namespace
