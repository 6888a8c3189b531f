#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "data_window_fixture.h"
#include "fetch/book_data_file.h"
#include "fetch/cover_cache.h"
#include "fetch/fetched_data_removal.h"
#include "fetch/kept_comment.h"
#include "library/book_folders_lock.h"
#include "platform/atomic_file.h"
#include "support/file_bytes.h"
#include "ui/main_menu.h"

namespace {

namespace fs = std::filesystem;

const char16_t kQuestion[] = u"データ取得を最初からやり直します。\r\n\r\nよろしいですか？";

// Two stored books with covers and comments: B000000001 on no shelf, B000000002 on a shelf.
class RestartTest : public DataWindowTest {
protected:
    void SetUp() override {
        DataWindowTest::SetUp();
        for (const char16_t* id : {u"B000000001", u"B000000002"}) {
            AddBookFolder(id);
            BookRecord book = Book(id, u"古い題名");
            book.comment = std::u16string(u"メモ ") + id + u"\r\n二行目";
            StoreBook(book, QSize(10, 14), Qt::blue);
        }
        StoreShelves({ShelfRecord{u"漫画", {Book(u"B000000002", u"古い題名")}, 0}});
    }

    void ExpectStored(const std::u16string& id, bool stored) {
        EXPECT_EQ(fs::exists(DataFile(id)), stored) << Utf8(id);
    }
    fs::path CoverPath(const std::u16string& id) const {
        return ProgramPath() / "thumb" / (Utf8(id) + ".jpg");
    }
};

TEST_F(RestartTest, AnsweredNoChangesNothingAndTheUpdateWaitsAMinute) {
    OpenAndLoad();
    window_->State().UpdateTimerId = kUpdateTimer;  // as if the update were running
    prompter_.Answer(PromptAnswer::No);

    window_->Menu().restart->trigger();

    ASSERT_EQ(prompter_.shown.size(), 1u);
    EXPECT_EQ(prompter_.shown[0].text, kQuestion);
    EXPECT_EQ(prompter_.shown[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(prompter_.shown[0].icon, PromptIcon::None);
    EXPECT_TRUE(deletingShell_.requests.empty());
    ExpectStored(u"B000000001", true);
    ExpectStored(u"B000000002", true);
    EXPECT_EQ(timers_.DueIn(kUpdateTimer), kUpdateIntervalMs);
}

// After Yes every book is fetched again, one a minute, with its comment and its old cover;
// a close before the second fetch loses nothing.
TEST_F(RestartTest, YesFetchesEverythingAgainAndKeepsCommentsAndCovers) {
    OpenAndLoad();
    window_->StopUpdate();
    ASSERT_EQ(window_->State().UpdateTimerId, 0);
    const std::string cover = ReadBytes(CoverPath(u"B000000001"));
    prompter_.Answer(PromptAnswer::Yes);

    window_->RestartFromScratch();

    EXPECT_EQ(deletingShell_.requests.size(), 2u);
    ExpectStored(u"B000000001", false);
    ExpectStored(u"B000000002", false);
    EXPECT_FALSE(fs::exists(ProgramPath() / "data" / "B000000001"));
    EXPECT_EQ(ReadBytes(CoverPath(u"B000000001")), cover);
    // The update runs again, whether or not it ran before.
    EXPECT_NE(window_->State().UpdateTimerId, 0);
    EXPECT_EQ(timers_.DueIn(kUpdateTimer), kFirstUpdateDelayMs);
    EXPECT_FALSE(window_->Menu().startUpdate->isEnabled());
    for (const BookRecord& record : window_->State().BookList) EXPECT_EQ(record.getted, 0);

    // A book comes back with its comment, though the re-fetch made a fresh record. The book
    // folders are made again by the update; the first step fetches one book.
    ServeBook(u"B000000001", u"新しい題名", u"著者", 1);
    ServeBook(u"B000000002", u"新しい題名", u"著者", 2);
    timers_.Advance(kFirstUpdateDelayMs);
    const bool firstIsOne = fs::exists(DataFile(u"B000000001"));
    const std::u16string fetched = firstIsOne ? u"B000000001" : u"B000000002";
    const std::u16string waiting = firstIsOne ? u"B000000002" : u"B000000001";
    ExpectStored(fetched, true);
    ExpectStored(waiting, false);
    const BookRecord& record = AllRecord(fetched);
    EXPECT_EQ(record.title, u"新しい題名");
    EXPECT_EQ(record.comment, u"メモ " + fetched + u"\r\n二行目");
    EXPECT_EQ(record.cover, LoadCover(fetched, u"", u""));
    EXPECT_NE(record.cover, 0u);
    EXPECT_NE(ReadBytes(DataFile(fetched)).find(Utf8(u"comment = メモ " + fetched + u"<br>二行目")),
              std::string::npos);
    EXPECT_EQ(store_.RequestCount(), 1);  // the page; the cover file was still there

    // Closed before the second book is fetched; the next run fetches it with its comment.
    window_->Menu().exit->trigger();
    window_.reset();
    ReleaseCoverCache();
    OpenAndLoad();
    ExpectStored(waiting, true);
    EXPECT_EQ(AllRecord(waiting).comment, u"メモ " + waiting + u"\r\n二行目");
    EXPECT_EQ(store_.RequestCount(), 2);
    // Both comments are in their data files now; nothing is kept beside them any more.
    for (const fs::directory_entry& entry : fs::directory_iterator(ProgramPath() / "data"))
        EXPECT_TRUE(entry.is_directory()) << entry.path();
}

// The data go off the window's thread: the window answers while the folders go (a library
// of 20,000 books takes seconds), and the list is made anew once they have gone.
TEST_F(RestartTest, TheWindowAnswersWhileTheDataGo) {
    OpenAndLoad();
    std::atomic<bool> windowAnswered{false};
    deletingShell_.beforeEach = [&] {
        QMetaObject::invokeMethod(
            qApp, [&] { windowAnswered = true; }, Qt::QueuedConnection);
        // The window's thread could never answer while it removed the folders itself.
        for (int i = 0; i < 500 && !windowAnswered; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    prompter_.Answer(PromptAnswer::Yes);

    window_->RestartFromScratch();

    EXPECT_TRUE(windowAnswered);
    ExpectStored(u"B000000001", false);
    ExpectStored(u"B000000002", false);
    for (const BookRecord& record : window_->State().BookList) EXPECT_EQ(record.getted, 0);
}

// A book folder that cannot be removed is not passed over in silence: the user hears which
// books keep their data, that book loads from its data file instead of being fetched, and
// its comment is not kept twice (a later fetch would bring back a comment edited away).
TEST_F(RestartTest, ABookFolderThatCannotBeRemovedIsReportedAndTheBookKeepsItsData) {
    OpenAndLoad();
    deletingShell_.refused = u"B000000001";
    prompter_.Answer(PromptAnswer::Yes);

    window_->RestartFromScratch();

    ASSERT_EQ(prompter_.shown.size(), 2u);
    EXPECT_EQ(prompter_.shown[1].icon, PromptIcon::Warning);
    EXPECT_EQ(prompter_.shown[1].buttons, PromptButtons::Ok);
    EXPECT_NE(prompter_.shown[1].text.find(u"消せませんでした"), std::u16string::npos);
    EXPECT_NE(prompter_.shown[1].text.find(u"B000000001"), std::u16string::npos);
    EXPECT_EQ(prompter_.shown[1].text.find(u"B000000002"), std::u16string::npos);
    ExpectStored(u"B000000001", true);
    ExpectStored(u"B000000002", false);
    EXPECT_FALSE(fs::exists(ProgramPath() / "data" / "B000000001.comment"));
    EXPECT_TRUE(fs::exists(ProgramPath() / "data" / "B000000002.comment"));

    // The list is made anew all the same: the book that kept its data loads from it, the
    // other is fetched.
    EXPECT_EQ(timers_.DueIn(kUpdateTimer), kFirstUpdateDelayMs);
    ServeBook(u"B000000002", u"新しい題名", u"著者", 2);
    timers_.Advance(kFirstUpdateDelayMs);
    timers_.Advance(kUpdateIntervalMs);
    EXPECT_EQ(AllRecord(u"B000000001").title, u"古い題名");
    EXPECT_EQ(AllRecord(u"B000000001").comment, u"メモ B000000001\r\n二行目");
    EXPECT_EQ(AllRecord(u"B000000002").title, u"新しい題名");
    EXPECT_EQ(store_.RequestCount(), 1);
}

// The start-up sweep lists book folders on a thread of its own; a restart meanwhile waits for
// the listing to end, since on Windows a folder being listed cannot be removed.
TEST_F(RestartTest, ABookFolderBeingListedGoesOnceTheListingEnds) {
    const fs::path folder = ProgramPath() / "data" / "B000000001";
    std::promise<void> listing;
    std::thread sweep([&] {
        const std::unique_lock bookFolders = LockBookFolders();
        const fs::directory_iterator open(folder);
        listing.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    });
    listing.get_future().wait();

    EXPECT_TRUE(DeleteFetchedData(deletingShell_).listed);
    sweep.join();

    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(fs::exists(ProgramPath() / "data" / "B000000002"));
}

// Links in the data folder are never followed: what they point at outside stays whole.
TEST_F(RestartTest, LinksToFoldersOutsideTheDataFolderAreNotFollowed) {
    const fs::path outside = ProgramPath() / "outside";
    fs::create_directories(outside / "keep");
    WriteBytes(outside / "keep" / "precious.txt", "mine");
    fs::create_directory_symlink(outside, ProgramPath() / "data" / "B00000LINK");
    fs::create_directory_symlink(outside / "keep", ProgramPath() / "data" / "B000000001" / "link");
    WriteBytes(ProgramPath() / "data" / "notes.txt", "a plain file");
    OpenAndLoad();
    prompter_.Answer(PromptAnswer::Yes);

    window_->RestartFromScratch();

    EXPECT_EQ(ReadBytes(outside / "keep" / "precious.txt"), "mine");
    EXPECT_TRUE(fs::is_symlink(ProgramPath() / "data" / "B00000LINK"));
    EXPECT_FALSE(fs::exists(ProgramPath() / "data" / "B000000001"));
    EXPECT_EQ(ReadBytes(ProgramPath() / "data" / "notes.txt"), "a plain file");
    for (const std::u16string& request : deletingShell_.requests)
        EXPECT_EQ(request.find(u"LINK"), std::u16string::npos) << Utf8(request);
}

// Editing the comment of a shelf book that waits for its fetch after a restart: the fetch
// brings the edited comment, not the one the restart kept.
TEST_F(RestartTest, ACommentEditedBeforeTheFetchIsTheOneThatStays) {
    OpenAndLoad();
    prompter_.Answer(PromptAnswer::Yes);
    window_->RestartFromScratch();
    SelectTab(1);
    SelectRowOf(u"B000000002");
    WhenShown<QDialog>([](QDialog& dialog) {
        auto* comment = dialog.findChild<QPlainTextEdit*>(QStringLiteral("commentEdit"));
        ASSERT_TRUE(comment);
        comment->setPlainText(QStringLiteral("書き直した"));
        dialog.accept();
    });
    window_->EditBookData();

    // The edit made the book's data whole in memory, so this run fetches it no more; the
    // next run does, with the edited comment.
    window_->Menu().exit->trigger();
    window_.reset();
    ReleaseCoverCache();
    ServeBook(u"B000000001", u"題名", u"著者", 1);
    ServeBook(u"B000000002", u"題名", u"著者", 2);
    OpenAndLoad();
    timers_.Advance(kUpdateIntervalMs);
    ExpectStored(u"B000000002", true);
    EXPECT_EQ(AllRecord(u"B000000002").comment, u"書き直した");
}

// A comment typed while its data file could not be written, then a restart: the restart
// keeps the typed comment, not the one of the file, for the book's next fetch.
TEST_F(RestartTest, ACommentThatCouldNotBeWrittenIsTheOneTheRestartKeeps) {
    OpenAndLoad();
    SelectTab(0);
    SelectRowOf(u"B000000001");
    WhenShown<QDialog>([](QDialog& dialog) {
        dialog.findChild<QPlainTextEdit*>(QStringLiteral("commentEdit"))
            ->setPlainText(QStringLiteral("書き直した"));
        dialog.accept();
    });
    {
        const ScopedWriteFault full(0);
        window_->EditBookData();
    }
    prompter_.Answer(PromptAnswer::Yes);
    window_->RestartFromScratch();

    ExpectStored(u"B000000001", false);
    EXPECT_EQ(KeptComment(*BookId::From(u"B000000001")), std::u16string(u"書き直した"));
    EXPECT_EQ(KeptComment(*BookId::From(u"B000000002")),
              std::u16string(u"メモ B000000002\r\n二行目"));
}

// An edit that could not be written, on a book whose folder the restart cannot remove: the book
// keeps its data file, shows the edit once loaded from it, and the edit (its comment too) is
// written into the file with the next change that saves, or at the close.
TEST_F(RestartTest, AnUnsavedEditOfABookWhoseFolderStaysIsKept) {
    for (const bool changeAfter : {true, false}) {
        SCOPED_TRACE(changeAfter);
        OpenAndLoad();
        SelectTab(0);
        SelectRowOf(u"B000000001");
        WhenShown<QDialog>([](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("titleEdit"))
                ->setText(QStringLiteral("直した題名"));
            dialog.findChild<QPlainTextEdit*>(QStringLiteral("commentEdit"))
                ->setPlainText(QStringLiteral("書き直した"));
            dialog.accept();
        });
        {
            const ScopedWriteFault full(0);
            window_->EditBookData();
        }
        deletingShell_.refused = u"B000000001";
        prompter_.Answer(PromptAnswer::Yes);
        window_->RestartFromScratch();
        ExpectStored(u"B000000001", true);
        // The book is loaded from the file that stayed (the other, fetched first, is not served).
        timers_.Advance(kFirstUpdateDelayMs);
        timers_.Advance(kUpdateIntervalMs);
        ASSERT_EQ(AllRecord(u"B000000001").getted, 1);
        EXPECT_EQ(AllRecord(u"B000000001").title, u"直した題名");
        EXPECT_EQ(AllRecord(u"B000000001").comment, u"書き直した");

        if (changeAfter) {
            SelectTab(0);
            ASSERT_GE(SelectRowOf(u"B000000001"), 0);
            window_->MoveToShelf(1);  // a change that saves
        } else {
            window_->close();
        }
        BookRecord stored;
        stored.ID = u"B000000001";
        ASSERT_TRUE(ReadBookDataFileIfPresent(stored));
        EXPECT_EQ(stored.title, u"直した題名");
        EXPECT_EQ(stored.comment, u"書き直した");
        window_.reset();
        ReleaseCoverCache();
        deletingShell_.refused.clear();
        for (const char16_t* id : {u"B000000001", u"B000000002"})
            StoreBook(Book(id, u"古い題名"), QSize(10, 14), Qt::blue);
    }
}

}  // namespace
