// The covers folder while the program runs: a cover file removed is downloaded again in the
// same run.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "data_window_fixture.h"
#include "dialogs/direct_input_dlg.h"
#include "fetch/cover_cache.h"
#include "platform/atomic_file.h"
#include "support/file_bytes.h"
#include "support/jpeg_bytes.h"

namespace {

namespace fs = std::filesystem;

// Two books fetched in an earlier run, with their covers; the store serves the covers again.
// The window has loaded them and its update has run out of books.
class CoverWatchTest : public DataWindowTest {
protected:
    void SetUp() override {
        DataWindowTest::SetUp();
        for (const char16_t* id : {u"B000000001", u"B000000002"}) {
            AddBookFolder(id);
            BookRecord book = Book(id, u"表紙のある本");
            book.thumburl = u"https://" + store_.Host() + u"/images/I/" + id + u".jpg";
            StoreBook(book, QSize(10, 14), Qt::blue);
            store_.ServeBody("/images/I/" + Utf8(id) + ".jpg", JpegBytes(12, 16, Qt::red), 200,
                             "image/jpeg");
        }
        OpenAndLoad();
        ASSERT_EQ(window_->State().UpdateTimerId, 0);
        ASSERT_NE(LoadCover(u"B000000001", u"", u""), 0u);
    }

    fs::path Cover(const std::u16string& id) const { return PathFromText(CoverFilePath(id)); }

    // Removes the book's cover file and lets the watch's look at the covers land.
    void RemoveCover(const std::u16string& id) {
        fs::remove(Cover(id));
        ASSERT_TRUE(QTest::qWaitFor([this] { return timers_.IsArmed(kCoverCheckTimer); }, 5000))
            << "the watch did not notice the cover going";
        timers_.Advance(kCoverCheckSettleMs);
    }
};

TEST_F(CoverWatchTest, ACoverRemovedAfterTheUpdateRanOutIsDownloadedAgain) {
    const int requests = store_.RequestCount();
    RemoveCover(u"B000000001");
    EXPECT_NE(window_->State().UpdateTimerId, 0) << "the update starts again for the cover";

    timers_.Advance(kFirstUpdateDelayMs);
    EXPECT_EQ(store_.RequestCount(), requests + 1);  // the cover alone, no page
    EXPECT_TRUE(fs::exists(Cover(u"B000000001")));
    EXPECT_NE(LoadCover(u"B000000001", u"", u""), 0u);
    EXPECT_EQ(AllRecord(u"B000000001").coverdue, 0);

    // Nothing else is missing: the next step finds nothing left and stops the update.
    timers_.Advance(kUpdateIntervalMs);
    EXPECT_EQ(window_->State().UpdateTimerId, 0);
    EXPECT_EQ(store_.RequestCount(), requests + 1);
}

// A title typed by hand that its data file could not take yet stays when the book's cover goes:
// the look at the covers reads no data file.
TEST_F(CoverWatchTest, TheLookAtTheCoversLeavesAnUnsavedEditAlone) {
    SelectRowOf(u"B000000001");
    WhenShown<CDirectInputDlg>([](CDirectInputDlg& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("titleEdit"))
            ->setText(QStringLiteral("手で直した題"));
        dialog.findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    {
        const ScopedWriteFault full(0);
        window_->EditBookData();
    }
    ASSERT_EQ(AllRecord(u"B000000001").title, u"手で直した題");
    RemoveCover(u"B000000001");
    EXPECT_EQ(AllRecord(u"B000000001").coverdue, 1);
    EXPECT_EQ(AllRecord(u"B000000001").title, u"手で直した題");
}

}  // namespace
