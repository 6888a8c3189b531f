#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>

#include "fetch/https_client.h"
#include "fetch/store_hosts.h"
#include "library/paths.h"
#include "library/text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/jpeg_bytes.h"
#include "tests/support/local_store.h"
#include "tests/support/manual_timer_service.h"
#include "tests/support/scripted_prompter.h"
#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "ui/dialog_seams.h"
#include "ui/row_key.h"
#include "ui/tomeshel_dlg.h"
#include "session/worker_threads.h"

namespace {

namespace fs = std::filesystem;

// A bound for a step to land, far above what it takes: only a hung step reaches it.
constexpr int kStepTimeLimitMs = 30000;

const char16_t kCaption[] = u"Duzi Zovev ira Vazazo Zavizu - とめしぇる 0.7";
const char16_t kUpdatingCaption[] =
    u"Duzi Zovev ira Vazazo Zavizu - とめしぇる 0.7 - データのアップデート中...";

class CountingSplash : public SplashView {
public:
    void Hide() override { ++hides; }
    int hides = 0;
};

// A first run over a content folder of two books: one fetched in an earlier run (with its
// data file, its cover and a place on a stored shelf), one never fetched, which the local
// store serves.
class FirstRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder of its own, also when other builds run the same test at once.
        root_ =
            fs::temp_directory_path() / ("tomeshel-e2e-" + std::to_string(std::random_device{}()));
        program_ = root_ / "program";
        content_ = root_ / "My Kindle Content";
        for (const char* folder : {"data", "thumb", "image"})
            fs::create_directories(program_ / folder);
        fs::create_directories(content_ / "B0E2E00001_EBOK");
        fs::create_directories(content_ / "B0E2E00002_EBOK");
        fs::create_directories(content_ / "NoteDocuments");
        OverrideProgramFolder(program_.u16string());

        // The stored book.
        fs::create_directories(program_ / "data" / "B0E2E00001");
        WriteBytes(program_ / "data" / "B0E2E00001" / "data.txt",
                   Utf8(u"headline = 潮騒の記録 | 浜辺 しおり | 本\r\ntitle = 潮騒の記録\r\n"
                        u"number = 2\r\nauthor = 浜辺 しおり\r\n\r\nthumburl = \r\n"
                        u"comment = 二巻目\r\n"));
        WriteBytes(program_ / "thumb" / "B0E2E00001.jpg", JpegBytes(30, 45));
        settings_ = Utf16Le(u"x = 40\r\ny = 30\r\nwidth = 700\r\nheight = 500\r\ncontent-path = " +
                            content_.u16string() + u"\r\n");
        WriteBytes(program_ / "tomeshel.ini", settings_);
        shelves_ = Utf16Le(
            u"shelf.name = お気に入り\r\nshelf.scrolly = 0\r\nlist.ID = B0E2E00001\r\n"
            u"list.headline = 潮騒の記録 | 浜辺 しおり | 本\r\nlist.title = 潮騒の記録\r\n"
            u"list.number = 2\r\nlist.author = 浜辺 しおり\r\n"
            u"list.downloaddate = 2024/3/9 7:05:01\r\nlist.getted = 1\r\nlist.thumburl = \r\n"
            u"list.comment = 一行目<br>二行目\r\n\r\n");
        WriteBytes(program_ / "tomeshel.dat", shelves_);

        // The book the store serves.
        StoreHost = store_.Host();
        ImageHost = store_.Host();
        SetTrustedCertificateFile(store_.CaFile());
        cover_ = JpegBytes(60, 90);
        coverUrl_ = u"https://" + store_.Host() + u"/images/I/81e2e0002.jpg";
        store_.ServeBody("/dp/B0E2E00002",
                         Utf8(u"<html><head><title>灯台守の娘 | 岬 あかり | 本</title></head>"
                              u"<body><a href='/s?ref_=series_rw_dp_labf'>灯台守の娘</a> "
                              u"(全3冊) の<b>1冊目</b><img alt=\"[表紙]\" src=\"" +
                              coverUrl_ + u"\"></body></html>"));
        store_.ServeBody("/images/I/81e2e0002.jpg", cover_, 200, "image/jpeg");
    }

    void TearDown() override {
        // The window's workers (the start-up sweep, the index's save) may still be in the
        // program folder, which Windows would not let go meanwhile.
        EXPECT_TRUE(QTest::qWaitFor([] { return RunningWorkers() == 0; }, kStepTimeLimitMs));
        SetTrustedCertificateFile("");
        OverrideProgramFolder(u"");
        fs::remove_all(root_);
    }

    std::set<std::u16string> RowIds(CtomeshelDlg& window) {
        std::set<std::u16string> ids;
        for (int row = 0; row < window.List().Rows().rowCount(); ++row)
            ids.insert(window.BookIdOfRow(row));
        return ids;
    }

    LocalStore store_;
    fs::path root_, program_, content_;
    std::string settings_, shelves_, cover_;
    std::u16string coverUrl_;
};

TEST_F(FirstRunTest, FetchesTheNewBookAndSavesEverythingAtClose) {
    ManualTimerService timers;
    ScriptedPrompter prompter;
    CountingSplash splash;
    DialogSeams seams;
    seams.timers = &timers;
    seams.prompter = &prompter;
    seams.splash = &splash;
    auto window = std::make_unique<CtomeshelDlg>(seams);
    window->OnInitDialog();
    // The content folder is scanned off the window's thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->UpdateWorkInFlight(); }, kStepTimeLimitMs));

    // Started: the update runs, the shelf has its tab, no row yet.
    EXPECT_EQ(window->windowTitle().toStdU16String(), kUpdatingCaption);
    EXPECT_EQ(window->TabBar().count(), 2);
    EXPECT_EQ(window->TabBar().tabText(1), QString::fromStdU16String(u"お気に入り"));
    EXPECT_EQ(window->List().Rows().rowCount(), 0);
    EXPECT_EQ(timers.DueIn(1), 100);

    // The first step fetches the new book, off the window's thread, and waits a minute for
    // the next one.
    timers.Advance(100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->UpdateWorkInFlight(); }, kStepTimeLimitMs));
    const fs::path fetched = program_ / "data" / "B0E2E00002";
    EXPECT_EQ(ReadBytes(fetched / "data.txt"),
              Utf8(u"headline = 灯台守の娘 | 岬 あかり | 本\r\ntitle = 灯台守の娘\r\n"
                   u"number = 1\r\nauthor = 岬 あかり\r\n\r\nthumburl = " +
                   coverUrl_ + u"\r\ncomment = \r\n"));
    EXPECT_FALSE(fs::exists(fetched / "html.txt"));
    EXPECT_EQ(ReadBytes(program_ / "thumb" / "B0E2E00002.jpg"), cover_);
    EXPECT_TRUE(RowIds(*window).count(u"B0E2E00002"));
    EXPECT_EQ(splash.hides, 1);
    EXPECT_TRUE(timers.IsArmed(1));
    EXPECT_EQ(timers.DueIn(1), 60000);
    EXPECT_FALSE(window->Menu().startUpdate->isEnabled());
    EXPECT_TRUE(window->Menu().stopUpdate->isEnabled());

    // A minute later every book has its data: the update stops itself.
    timers.Advance(60000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->UpdateWorkInFlight(); }, kStepTimeLimitMs));
    EXPECT_EQ(RowIds(*window), (std::set<std::u16string>{u"B0E2E00001", u"B0E2E00002"}));
    EXPECT_EQ(window->State().UpdateTimerId, 0);
    EXPECT_FALSE(timers.IsArmed(1));
    EXPECT_EQ(window->windowTitle().toStdU16String(), kCaption);
    EXPECT_TRUE(window->Menu().startUpdate->isEnabled());
    EXPECT_FALSE(window->Menu().stopUpdate->isEnabled());
    for (int row = 0; row < window->List().Rows().rowCount(); ++row) {
        const auto parts = SplitRowKey(window->List().Rows().Text(row, 0).toStdU16String());
        EXPECT_EQ(parts.flag, parts.id == u"B0E2E00002" ? u"1" : u"0") << row;
    }
    EXPECT_EQ(store_.RequestCount(), 2);

    // Closing saves the settings and the shelves; the BookList is never stored.
    window->close();
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(ReadBytes(program_ / "tomeshel.ini"), settings_);
    EXPECT_EQ(ReadBytes(program_ / "tomeshel.dat"), shelves_);
    window.reset();
}

}  // namespace
