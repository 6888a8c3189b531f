/*
 * Checks the notice that the list draws in its own area when the All tab has no rows: which lines
 * it has, when it goes and when it comes back. The text is read through EmptyNoticeShown, and the
 * grabbed pixels show whether anything was really painted. Settings, shelves and book folders have
 * to be in place before Open or a scan, which read them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTabBar>

#include "library/paths.h"
#include "library/shelf_data_file.h"
#include "library/text.h"
#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "window_fixture.h"

namespace {

const QString kNotFound = QString::fromUtf16(u"Kindle のコンテンツフォルダが見つかりません");
const QString kWhereToSet = QString::fromUtf16(u"「設定」→「環境設定」で場所を指定してください。");
const QString kNoBooks = QString::fromUtf16(u"このフォルダにはまだ本がありません");

using EmptyListTest = WindowTest;

// Pixels of the list's area that differ from its grey background.
int InkedPixels(CAnimeListCtrl1& list) {
    // The background colour is taken from one pixel near the lower left corner, so nothing may be
    // drawn there. Each pixel of another colour adds 1.
    const QImage image = list.viewport()->grab().toImage();
    const QColor background = image.pixelColor(1, image.height() - 2);
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) inked += image.pixelColor(x, y) != background;
    return inked;
}

TEST_F(EmptyListTest, AMissingFolderIsNamedWithWhereToSetAnother) {
    // The folder is only named, never created, which is what makes it missing.
    const QString missing = dir_.filePath(QStringLiteral("no such folder"));
    WriteSettings(u"content-path = " + missing.toStdU16String() + u"\r\n");
    CtomeshelDlg& window = Open();
    EXPECT_EQ(window.List().EmptyNoticeShown(), QStringList({kNotFound, missing, kWhereToSet}));
    EXPECT_GT(InkedPixels(window.List()), 100);  // drawn in the list's own area
    EXPECT_TRUE(prompter_.shown.empty());        // and no message box
}

TEST_F(EmptyListTest, AnEmptyFolderSaysSoUntilItHasBooks) {
    CtomeshelDlg& window = Open();
    EXPECT_EQ(window.List().EmptyNoticeShown(), QStringList({kNoBooks, ContentPath()}));

    // Books that are there but not loaded yet are no reason for a notice.
    AddBookFolder(u"B000000001");
    window.ScanContentFolder();
    // The scan has found a book but no row exists yet, so an empty list alone is not enough for
    // the notice.
    EXPECT_TRUE(window.List().EmptyNoticeShown().isEmpty());
    EXPECT_EQ(InkedPixels(window.List()), 0);
}

TEST_F(EmptyListTest, GoneOnceARowIsThereAndNeverOnAShelfTab) {
    StoreShelves({ShelfRecord{u"棚", {}, 0}});
    CtomeshelDlg& window = Open();
    ASSERT_EQ(window.TabBar().count(), 2);
    ASSERT_FALSE(window.List().EmptyNoticeShown().isEmpty());
    window.InsertBookRow(Book(u"B000000001", u"題"));
    EXPECT_TRUE(window.List().EmptyNoticeShown().isEmpty());

    // Emptying the list brings the notice back, so the inserted row has not switched it off for
    // good.
    window.RefreshList({});
    ASSERT_FALSE(window.List().EmptyNoticeShown().isEmpty());
    window.SelectNextTab();  // the empty shelf
    ASSERT_EQ(window.TabBar().currentIndex(), 1);
    EXPECT_EQ(window.List().Rows().rowCount(), 0);
    EXPECT_TRUE(window.List().EmptyNoticeShown().isEmpty());
    EXPECT_EQ(InkedPixels(window.List()), 0);
    window.SelectPreviousTab();
    EXPECT_FALSE(window.List().EmptyNoticeShown().isEmpty());
}

// The first start, with the reading app's books in the user's Wine prefix.
TEST_F(EmptyListTest, FirstStartWritesTheFolderItFound) {
    // Without a settings file the window has to look for the folder itself.
    QFile::remove(QString::fromStdU16String(Folder() + u"tomeshel.ini"));
    const QString found =
        HomePath() + QStringLiteral("/.wine/drive_c/users/reader/Documents/My Kindle Content");
    // Creates the parent folders as well. The one book folder inside accounts for the single book
    // expected below.
    ASSERT_TRUE(QDir().mkpath(found + QStringLiteral("/B000000001_EBOK")));
    CtomeshelDlg& window = Open();
    EXPECT_EQ(ContentFolder, found.toStdU16String());
    EXPECT_EQ(window.State().BookList.size(), 1u);
    window.close();

    // Opened after the window has closed, so that anything written on closing is included.
    QFile settings(QString::fromStdU16String(Folder() + u"tomeshel.ini"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    // The file holds UTF-16, so the line is compared as raw bytes, two for each unit. It must be
    // the last line of the file.
    const std::u16string line = u"content-path = " + found.toStdU16String() + u"\r\n";
    EXPECT_TRUE(settings.readAll().endsWith(
        QByteArray(reinterpret_cast<const char*>(line.data()), line.size() * 2)));
}

}  // namespace
