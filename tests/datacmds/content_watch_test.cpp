#include "session/content_watch.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <utility>

#include "data_window_fixture.h"
#include "dialogs/config_dlg.h"
#include "dialogs/direct_input_dlg.h"
#include "fetch/cover_cache.h"
#include "platform/atomic_file.h"
#include "scan/content_scan.h"
#include "support/file_bytes.h"
#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "ui/elided_label.h"
#include "ui/row_key.h"
#include "ui/search_field.h"

namespace {

namespace fs = std::filesystem;

// Three books fetched in an earlier run, the second also on a shelf; the window is open and
// its update has loaded them and run out of books. The content folder is watched for real.
class ContentWatchTest : public DataWindowTest {
protected:
    void SetUp() override {
        DataWindowTest::SetUp();
        for (const char16_t* id : {u"B000000001", u"B000000002", u"B000000003"}) {
            AddBookFolder(id);
            StoreBook(Book(id, std::u16string(u"題名") + id), QSize(10, 14), Qt::blue);
        }
        StoreShelves({ShelfRecord{u"棚", {Book(u"B000000002", u"題名B000000002")}, 0}});
        OpenWindow(&lister_);
        timers_.Advance(kFirstUpdateDelayMs);
        ASSERT_EQ(window_->State().UpdateTimerId, 0);  // every book has its data
    }

    // Waits for the watch to notice a change, then lets the change settle and land.
    void Settle() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return timers_.IsArmed(kRescanTimer); }, 5000))
            << "the watch did not notice the change";
        timers_.Advance(kRescanSettleMs);
    }

    std::vector<std::u16string> AllIds() const {
        std::vector<std::u16string> ids;
        for (const BookRecord& record : window_->State().BookList) ids.push_back(record.ID);
        return ids;
    }

    bool HasRow(const std::u16string& id) {
        const BookListModel& rows = window_->List().Rows();
        for (int row = 0; row < rows.rowCount(); ++row)
            if (BookIdOfKey(rows.Text(row, 0).toStdU16String()) == id) return true;
        return false;
    }

    std::u16string Status() const { return window_->UpdateStatusLabel().text().toStdU16String(); }

    InlineContentLister lister_;
};

// Lists at once, as the folder is, and keeps the listing until the test lets it land.
class HeldContentLister : public ContentLister {
public:
    void List(const std::u16string& folder, EarlierDates, Landing land) override {
        auto listing = std::make_shared<ContentListing>();
        listing->listed = ListBookFolders(folder, listing->folders);
        held.push_back([listing, land = std::move(land)] { land(std::move(*listing)); });
    }
    std::vector<std::function<void()>> held;
};

TEST_F(ContentWatchTest, FoldersAddedRemovedAndRenamedAreFollowed) {
    const int selected = SelectRowOf(u"B000000001");
    ASSERT_GE(selected, 0);

    // A new download: listed, and the update, which had run out of books, fetches it.
    ServeBook(u"B000000004", u"新しい本", u"著者", 1);
    AddBookFolder(u"B000000004");
    Settle();
    EXPECT_EQ(AllIds().size(), 4u);
    EXPECT_NE(window_->State().UpdateTimerId, 0);
    timers_.Advance(kFirstUpdateDelayMs);
    EXPECT_TRUE(HasRow(u"B000000004"));
    EXPECT_EQ(AllRecord(u"B000000004").title, u"新しい本");

    // A book removed in the reading app leaves the All tab; its shelf copy and files stay.
    fs::remove_all(fs::path(ContentPath().toStdString()) / "B000000002_EBOK");
    Settle();
    EXPECT_FALSE(HasRow(u"B000000002"));
    EXPECT_EQ(AllIds(), (std::vector<std::u16string>{u"B000000001", u"B000000003", u"B000000004"}));
    EXPECT_EQ(ShelfRecordOf(1, u"B000000002").title, u"題名B000000002");
    EXPECT_TRUE(fs::exists(DataFile(u"B000000002")));
    // The selection stays on the book it was on.
    const std::vector<int> rows = window_->SelectedRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(window_->BookIdOfRow(rows.front()), u"B000000001");

    // A renamed folder: one book goes, another comes.
    QDir(ContentPath())
        .rename(QStringLiteral("B000000003_EBOK"), QStringLiteral("B000000005_EBOK"));
    Settle();
    EXPECT_FALSE(HasRow(u"B000000003"));
    EXPECT_EQ(AllIds().back(), u"B000000005");
}

TEST_F(ContentWatchTest, ABurstOfFiveHundredFoldersLandsAtOnce) {
    for (int i = 0; i < 500; ++i) AddBookFolder(u"B1" + IntToText(10000000 + i).substr(0, 8));
    Settle();
    EXPECT_EQ(AllIds().size(), 503u);
    EXPECT_NE(Status().find(u"503"), std::u16string::npos);
}

TEST_F(ContentWatchTest, AFolderThatGoesKeepsTheListAndIsFollowedAgainWhenBack) {
    const QString away = ContentPath() + QStringLiteral("-away");
    ASSERT_TRUE(QDir().rename(ContentPath(), away));
    Settle();
    EXPECT_EQ(AllIds().size(), 3u);  // nothing removed because the folder could not be read
    EXPECT_EQ(window_->List().Rows().rowCount(), 3);
    EXPECT_NE(Status().find(u"読めません"), std::u16string::npos);

    ASSERT_TRUE(QDir().rename(away, ContentPath()));
    timers_.Advance(kFolderLookMs);
    EXPECT_EQ(Status().find(u"読めません"), std::u16string::npos);
    AddBookFolder(u"B000000006");
    Settle();
    EXPECT_EQ(AllIds().back(), u"B000000006");
}

// A listing asked for before the start command's scan never lands after it: it may be of the
// folder as it was, or of another folder (one chosen in the settings meanwhile).
TEST_F(ContentWatchTest, AListingFromBeforeAScanNeverLandsAfterIt) {
    window_.reset();
    HeldContentLister held;
    OpenWindow(&held);
    timers_.Advance(kFirstUpdateDelayMs);
    // The start came from the index of the first window: its check of the folder lands first.
    for (const auto& land : std::exchange(held.held, {})) land();

    const fs::path away = fs::path(dir_.path().toStdString()) / "away";
    fs::rename(fs::path(ContentPath().toStdString()) / "B000000002_EBOK", away);
    Settle();
    ASSERT_EQ(held.held.size(), 1u);
    fs::rename(away, fs::path(ContentPath().toStdString()) / "B000000002_EBOK");
    window_->ScanContentFolder();  // the start command: the folder as it is now
    timers_.Advance(kFirstUpdateDelayMs);
    held.held.front()();  // the listing made before, without the book, comes late
    EXPECT_EQ(AllIds().size(), 3u);
    EXPECT_TRUE(HasRow(u"B000000002"));
    window_.reset();
}

// A listing that comes while a command works waits for its end: the dialog's book stays put.
TEST_F(ContentWatchTest, AListingDuringACommandLandsAfterIt) {
    SelectRowOf(u"B000000003");
    WhenShown<CDirectInputDlg>([this](CDirectInputDlg& dialog) {
        fs::remove_all(fs::path(ContentPath().toStdString()) / "B000000003_EBOK");
        Settle();
        EXPECT_EQ(AllIds().size(), 3u);
        dialog.findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    });
    window_->EditBookData();
    EXPECT_EQ(AllIds().size(), 2u);
    EXPECT_FALSE(HasRow(u"B000000003"));
}

// A book whose folder goes while a search hides its row: the row goes with the record, and
// clearing the search shows no row without a book behind it.
TEST_F(ContentWatchTest, ABookRemovedWhileASearchHidesItsRowLeavesNoRowBehind) {
    window_->SearchBox().setText(QStringLiteral("B000000001"));
    ASSERT_EQ(window_->List().Rows().rowCount(), 1);
    fs::remove_all(fs::path(ContentPath().toStdString()) / "B000000002_EBOK");
    Settle();
    EXPECT_EQ(window_->List().Rows().rowCount(), 1);
    window_->SearchBox().clear();
    EXPECT_EQ(window_->List().Rows().rowCount(), 2);
    EXPECT_FALSE(HasRow(u"B000000002"));
    EXPECT_TRUE(HasRow(u"B000000001"));
    EXPECT_TRUE(HasRow(u"B000000003"));
}

// Another folder chosen in the settings, the restart answered No: the fetched data stay, and
// the list and its watch follow the folder chosen at once. A change in the folder left behind
// changes nothing.
TEST_F(ContentWatchTest, AFolderChosenWithoutARestartIsListedAndWatchedAtOnce) {
    const fs::path other = ProgramPath() / "other content";
    fs::create_directories(other / "B0000000X1_EBOK");
    StoreBook(Book(u"B0000000X1", u"別の本"));
    prompter_.Answer(PromptAnswer::No);
    WhenShown<CConfigDlg>([&other](CConfigDlg& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("pathEdit"))
            ->setText(QString::fromStdU16String(other.u16string()));
        dialog.findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    window_->EditSettings();
    ASSERT_EQ(prompter_.shown.size(), 1u);  // the restart question
    EXPECT_TRUE(fs::exists(DataFile(u"B000000001")));
    EXPECT_EQ(AllIds(), std::vector<std::u16string>{u"B0000000X1"});
    timers_.Advance(kFirstUpdateDelayMs);
    EXPECT_TRUE(HasRow(u"B0000000X1"));
    EXPECT_FALSE(HasRow(u"B000000001"));

    AddBookFolder(u"B000000009");  // in the folder left behind
    fs::create_directories(other / "B0000000X2_EBOK");
    Settle();
    EXPECT_EQ(AllIds(), (std::vector<std::u16string>{u"B0000000X1", u"B0000000X2"}));
}

// The content folder is missing at the start (a drive mounted later, the reading app installed
// after the program's first start) and made while the window is open.
class LateContentFolderTest : public DataWindowTest {
protected:
    void SetUp() override {
        DataWindowTest::SetUp();
        fs::remove_all(fs::path(ContentPath().toStdString()));
        StoreBook(Book(u"B000000001", u"前に取得した本"), QSize(10, 14));
        ServeBook(u"B000000002", u"新しい本", u"著者", 1);
        StoreShelves({ShelfRecord{u"棚", {Book(u"B000000001", u"前に取得した本")}, 0}});
    }

    std::size_t Rows() { return static_cast<std::size_t>(window_->List().Rows().rowCount()); }

    InlineContentLister lister_;
};

// Once readable it is scanned as a start would scan it: both books have rows (the stored one
// loaded, the new one fetched), the shelf has its tab, and the update runs.
TEST_F(LateContentFolderTest, AFolderMadeAfterTheStartIsScannedAsAStartWould) {
    OpenWindow(&lister_);
    timers_.Advance(kFolderLookMs);  // still missing
    EXPECT_TRUE(window_->State().BookList.empty());
    EXPECT_EQ(window_->TabBar().count(), 1);

    AddBookFolder(u"B000000001");
    AddBookFolder(u"B000000002");
    timers_.Advance(kFolderLookMs);  // the look finds it
    EXPECT_EQ(window_->State().BookList.size(), 2u);
    EXPECT_EQ(window_->TabBar().count(), 2);
    EXPECT_NE(window_->State().UpdateTimerId, 0);
    EXPECT_FALSE(window_->Menu().startUpdate->isEnabled());

    // (A stored book behind the new one in the listing is loaded a step later.)
    timers_.Advance(kFirstUpdateDelayMs);
    timers_.Advance(kUpdateIntervalMs);
    EXPECT_EQ(Rows(), 2u);
    EXPECT_EQ(AllRecord(u"B000000002").title, u"新しい本");
    EXPECT_EQ(AllRecord(u"B000000001").title, u"前に取得した本");

    // And it is watched from then on.
    AddBookFolder(u"B000000003");
    EXPECT_TRUE(QTest::qWaitFor([this] { return timers_.IsArmed(kRescanTimer); }, 5000));
    timers_.Advance(kRescanSettleMs);
    EXPECT_EQ(window_->State().BookList.size(), 3u);
}

// An edit whose data file could not be written, then the book's folder goes from the content
// folder (the book is on no shelf, so no record of it is left): the edit still reaches the data
// file with the next change that saves, and while it cannot, the close names it.
TEST_F(ContentWatchTest, AnUnsavedEditOutlivesTheRecordsOfItsBook) {
    const auto fileHoldsEdit = [this] {
        return ReadBytes(DataFile(u"B000000001")).find("title = 直した題名\r\n") != std::string::npos;
    };
    for (const bool failsAgain : {false, true}) {
        SCOPED_TRACE(failsAgain);
        if (window_ == nullptr) {
            AddBookFolder(u"B000000001");
            StoreBook(Book(u"B000000001", u"題名B000000001"), QSize(10, 14), Qt::blue);
            OpenWindow(&lister_);
            timers_.Advance(kFirstUpdateDelayMs);
        }
        SelectRowOf(u"B000000001");
        WhenShown<CDirectInputDlg>([](CDirectInputDlg& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("titleEdit"))
                ->setText(QStringLiteral("直した題名"));
            dialog.findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        });
        {
            const ScopedWriteFault full(0);
            window_->EditBookData();
        }
        fs::remove_all(fs::path(ContentPath().toStdString()) / "B000000001_EBOK");
        Settle();
        ASSERT_EQ(AllIds(), (std::vector<std::u16string>{u"B000000002", u"B000000003"}));
        ASSERT_FALSE(fileHoldsEdit());

        prompter_.shown.clear();
        if (!failsAgain) {
            SelectRowOf(u"B000000003");
            window_->MoveToShelf(1);  // a change that saves
            EXPECT_TRUE(fileHoldsEdit());
            window_->close();
            EXPECT_TRUE(prompter_.shown.empty());
        } else {
            const ScopedWriteFault full(0);
            window_->close();
            EXPECT_FALSE(fileHoldsEdit());
            const auto named = std::find_if(
                prompter_.shown.begin(), prompter_.shown.end(), [](const auto& shown) {
                    return shown.text.find(u"次の本の変更は保存されていません:\r\n直した題名") !=
                           std::u16string::npos;
                });
            EXPECT_NE(named, prompter_.shown.end());
        }
        window_.reset();
    }
}

}  // namespace
