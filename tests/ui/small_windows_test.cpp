/*
 * Tests the splash window, the version box and the guard against a second copy of the program. The
 * two window tests run on the shared window fixture with its manual clock, while the guard tests
 * use real locks and messages between two objects in one process, which stand for two running
 * copies.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include "dialogs/splash_dlg.h"
#include "dialogs/version_dlg.h"
#include "platform/single_instance.h"
#include "window_fixture.h"

namespace {

// An even difference halves exactly: (1920 - 396) / 2 = 762. With odd sizes 1025 / 2 gives 512 and
// 397 / 2 gives 198, so the left edge is 314.
TEST(SplashPosition, CentresWithHalvesRoundedDown) {
    EXPECT_EQ(SplashPosition(1920, 1080, 396, 388), QPoint(762, 346));
    EXPECT_EQ(SplashPosition(1025, 769, 397, 389), QPoint(512 - 198, 384 - 194));
}

using SplashTest = WindowTest;

TEST_F(SplashTest, PictureComesFromTheImageFolderAndMayBeMissing) {
    {
        CSplashDlg splash;
        EXPECT_EQ(splash.Picture(), 0u);  // no image/splash.png: an empty window
        EXPECT_EQ(splash.windowTitle(), QStringLiteral("Tomeshel Splash"));
        splash.ShowCentred();
        EXPECT_TRUE(splash.isVisible());
        EXPECT_EQ(splash.size(), QSize(396, 388));
    }
    // The copy fails if the image folder is missing or already holds a splash.png. The first
    // splash is gone by now, and a new one is made to pick the picture up.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TOMESHEL_RES_DIR "/image/splash.png"),
                            dir_.filePath(QStringLiteral("image/splash.png"))));
    CSplashDlg splash;
    EXPECT_NE(splash.Picture(), 0u);
    const QImage shown = splash.grab().toImage();
    const QImage picture(QStringLiteral(TOMESHEL_RES_DIR "/image/splash.png"));
    // Equal colours at the same coordinates mean the picture is neither scaled nor shifted.
    EXPECT_EQ(shown.pixelColor(200, 100), picture.pixelColor(200, 100));  // drawn 1:1
}

using VersionBoxTest = WindowTest;

TEST_F(VersionBoxTest, ShowsItsTextsAndLeavesTheUpdateRunning) {
    CtomeshelDlg& window = Open();
    const int updateSets = timers_.SetCount(kUpdateTimer);
    QStringList texts;
    QString caption;
    // ShowVersion returns only after the box closes, so this is queued beforehand and runs inside
    // the box's own event loop. It must close the box, or the test would hang.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<CVersionDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        // Labels without text are skipped, so the count of 3 below covers only those with wording.
        for (const QLabel* label : box->findChildren<QLabel*>())
            if (!label->text().isEmpty()) texts << label->text();
        timers_.Advance(1000);  // the update may step while the box is open
        box->accept();
    });
    window.ShowVersion();
    EXPECT_EQ(caption, QString::fromUtf16(u"とめしぇるのバージョン情報"));
    EXPECT_EQ(texts.size(), 3);
    EXPECT_TRUE(
        texts.contains(QString::fromUtf16(u"バージョンは0.7です。2020/7/17に作られました。")));
    // The step ran during the box (empty library: it stopped the update), no pause re-armed it.
    EXPECT_EQ(splash_.hides, 1);
    // Compared with the count taken before the box opened: opening and closing it must not set the
    // update timer again.
    EXPECT_EQ(timers_.SetCount(kUpdateTimer), updateSets);
}

// The folders and the key are made anew for each test, so no lock outlives its test.
class SingleInstanceTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QTemporaryDir otherFolder;
    // The random part keeps parallel test runs from meeting each other's lock. Copies in one test
    // must share it to count as the same program.
    const QString key =
        QStringLiteral("tomeshel-test-") + QUuid::createUuid().toString(QUuid::Id128);
};

TEST_F(SingleInstanceTest, SecondCopyIsTurnedAwayAndWakesTheFirst) {
    SingleInstance first(folder.path(), key);
    ASSERT_TRUE(first.Acquire());
    // The spy has to exist before the second copy notifies, or the signal would go unrecorded.
    QSignalSpy woken(&first, &SingleInstance::ActivationRequested);

    SingleInstance second(folder.path(), key);
    EXPECT_FALSE(second.Acquire());
    EXPECT_TRUE(second.NotifyRunning());
    EXPECT_TRUE(woken.wait(2000) || woken.count() > 0);
}

// The inner scope ends the first copy: its destructor alone has to give the key back.
TEST_F(SingleInstanceTest, KeyIsFreeAgainAfterTheFirstCopyEnds) {
    {
        SingleInstance first(folder.path(), key);
        ASSERT_TRUE(first.Acquire());
    }
    SingleInstance next(folder.path(), key);
    EXPECT_TRUE(next.Acquire());
}

// Copies over different program folders write different files and may run side by side;
// a folder where no lock can be made does not keep the program from starting.
TEST_F(SingleInstanceTest, OnlyTheSameProgramFolderIsGuarded) {
    // This copy holds its lock to the end of the test and all three use one key, so only the
    // folder tells them apart.
    SingleInstance first(folder.path(), key);
    ASSERT_TRUE(first.Acquire());
    SingleInstance elsewhere(otherFolder.path(), key);
    EXPECT_TRUE(elsewhere.Acquire());
    // The parent folder is never created, so there is no place for a lock.
    SingleInstance unlockable(folder.filePath(QStringLiteral("missing/folder")), key);
    EXPECT_TRUE(unlockable.Acquire());
}

}  // namespace
