// The window over a program folder full of files it did not write: a huge and mangled shelf
// data file, book data files of noise, and covers of every wrong kind. It starts, shows what
// it can and stays usable.
#include <QBuffer>
#include <QImage>
#include <QTabBar>
#include <QTest>
#include <random>

#include "fetch/book_data_file.h"
#include "fetch/cover_cache.h"
#include "tests/support/file_bytes.h"
#include "tests/support/jpeg_bytes.h"
#include "ui/book_list_model.h"
#include "ui/anime_list_ctrl.h"
#include "ui/dialog_state.h"
#include "window_fixture.h"

namespace {

std::string Noise(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() % 255 + 1);
    return bytes;
}

std::u16string Line(const std::u16string& key, const std::u16string& value) {
    return key + u" = " + value + u"\r\n";
}

using HostileFilesWindowTest = WindowTest;

TEST_F(HostileFilesWindowTest, StartsAndShowsWhatItCan) {
    const std::u16string ids[] = {u"B000000001", u"B000000002", u"B000000003", u"B000000004"};
    for (const std::u16string& id : ids) {
        AddBookFolder(id);
        CreateBookFolder(id);
    }
    const auto dataFile = [](const std::u16string& id) { return PathFromText(BookDataFilePath(id)); };
    WriteBytes(dataFile(ids[0]), "title = 長い感想\r\ncomment = " + std::string(5 << 20, 'c') + "\r\n");
    WriteBytes(dataFile(ids[1]), Noise(100000, 1));
    WriteBytes(dataFile(ids[2]), "title = 巨大な表紙\r\n");
    WriteBytes(dataFile(ids[3]), "title = 表紙は雑音\r\n");

    QImage png(90, 120, QImage::Format_RGB32);
    png.fill(Qt::darkGreen);
    QByteArray pngBytes;
    QBuffer buffer(&pngBytes);
    buffer.open(QIODevice::WriteOnly);
    png.save(&buffer, "PNG");
    const std::string jpeg = JpegBytes(90, 120);
    const std::string giant = JpegClaiming(60000, 60000);
    ASSERT_FALSE(giant.empty());
    WriteBytes(PathFromText(CoverFilePath(ids[0])), pngBytes.toStdString());
    WriteBytes(PathFromText(CoverFilePath(ids[1])), jpeg.substr(0, jpeg.size() / 2));
    WriteBytes(PathFromText(CoverFilePath(ids[2])), giant);
    WriteBytes(PathFromText(CoverFilePath(ids[3])), Noise(5000, 2));

    // 2,000 shelves, the first 500 of them also holding the same second book; a comment line
    // of 10 million characters; random bytes; an odd last byte.
    std::u16string shelves;
    for (int i = 0; i < 2000; ++i) {
        shelves += Line(u"shelf.name", u"本棚" + IntToText(i)) + Line(u"list.ID", ids[0]);
        if (i < 500) shelves += Line(u"list.ID", ids[2]);
        shelves += u"\r\n";
    }
    shelves += Line(u"list.comment", std::u16string(10'000'000, u'感'));
    WriteBytes(PathFromText(Folder() + u"tomeshel.dat"), Utf16Le(shelves) + Noise(4097, 3));

    CtomeshelDlg& window = Open();
    EXPECT_GE(window.TabBar().count(), 2001);
    timers_.Advance(kFirstUpdateDelayMs);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.List().Rows().rowCount() == 4; }, 60000));
    window.resize(800, 600);
    const QImage shown = window.grab().toImage();
    EXPECT_FALSE(shown.isNull());
    if (!qEnvironmentVariableIsEmpty("TOMESHEL_SAVE_GRABS")) {
        shown.save(qEnvironmentVariable("TOMESHEL_SAVE_GRABS") + QStringLiteral("/hostile.png"));
    }

    // Still usable: the next tab, and a close that saves.
    window.SelectNextTab();
    EXPECT_EQ(window.TabBar().currentIndex(), 1);
    window.close();
    EXPECT_TRUE(prompter_.Texts().empty());
}

}  // namespace
