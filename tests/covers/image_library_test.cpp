/*
 * Exercises the image library through its handles: loading reads a file's header, drawing decodes
 * pixels and keeps them, and freeing gives the memory back. The fixture writes a JPEG that is red
 * on the left and blue on the right, so a pixel's colour tells which part of the source it came
 * from. The counts of live images and decoded bytes are shared by the process, so tests compare
 * them with a value taken beforehand. Colours from the JPEG are checked with Near, as the format
 * is lossy, and those from PNG files exactly.
 */
#include "platform/image_library.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <atomic>
#include <string>
#include <thread>

#include "test_images.h"

namespace {

const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);
const QColor White(255, 255, 255);

std::string Local(const QString& path) { return QFile::encodeName(path).toStdString(); }

class ImageLibraryTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        // 200 x 100: red on the left, blue on the right.
        ASSERT_TRUE(SaveTwoColourImage(folder_.filePath("cover.jpg"), 200, 100, Red, Blue));
    }
    std::string Path(const char* name) const { return Local(folder_.filePath(name)); }
    static QImage Canvas(int width, int height) {
        QImage canvas(width, height, QImage::Format_RGB32);
        // A new QImage has undefined contents, so the fill is what makes untouched pixels
        // recognisable.
        canvas.fill(White);
        return canvas;
    }

    QTemporaryDir folder_;
};

TEST_F(ImageLibraryTest, LoadReadsOnlyTheHeader) {
    const long long decodedBefore = DecodedImageBytes();
    const ImageHandle image = LoadImageFile(Path("cover.jpg").c_str());
    ASSERT_NE(image, 0u);
    EXPECT_EQ(GetImageError(), 0);
    EXPECT_EQ(GetImageInfo(image).width, 200);
    EXPECT_EQ(GetImageInfo(image).height, 100);
    EXPECT_EQ(DecodedImageBytes(), decodedBefore) << "no pixels before the first draw";
    FreeImage(image);
}

TEST_F(ImageLibraryTest, LoadsByContentWhateverTheName) {
    ASSERT_TRUE(SaveTwoColourImage(folder_.filePath("badge.png"), 16, 16, Red, Blue));
    // A PNG under a .jpg name: its width can be reported only if the format is taken from the
    // content.
    ASSERT_TRUE(QFile::copy(folder_.filePath("badge.png"), folder_.filePath("png-named.jpg")));
    for (const char* name : {"badge.png", "png-named.jpg"}) {
        const ImageHandle image = LoadImageFile(Path(name).c_str());
        EXPECT_NE(image, 0u) << name;
        EXPECT_EQ(GetImageInfo(image).width, 16) << name;
        FreeImage(image);
    }
}

TEST_F(ImageLibraryTest, UnreadableFilesGiveZeroAndAnError) {
    QFile empty(folder_.filePath("empty.jpg"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    QFile text(folder_.filePath("page.jpg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("<html>404 Not Found</html>");
    text.close();

    for (const std::string& path :
         {Path("missing.jpg"), Path("empty.jpg"), Path("page.jpg"), std::string()}) {
        EXPECT_EQ(LoadImageFile(path.c_str()), 0u) << path;
        EXPECT_NE(GetImageError(), 0) << path;
    }
    // Stands apart from the loop because a std::string cannot be built from a null pointer.
    EXPECT_EQ(LoadImageFile(nullptr), 0u);
    EXPECT_NE(GetImageError(), 0);

    const ImageHandle image = LoadImageFile(Path("cover.jpg").c_str());
    EXPECT_EQ(GetImageError(), 0) << "a good load clears the error";
    FreeImage(image);
}

TEST_F(ImageLibraryTest, StretchDrawScalesIntoTheDestinationOnly) {
    const ImageHandle image = LoadImageFile(Path("cover.jpg").c_str());
    ASSERT_NE(image, 0u);
    const long long decodedBefore = DecodedImageBytes();
    QImage canvas = Canvas(100, 60);
    {
        QPainter painter(&canvas);
        // The box covers x 10 to 59 and y 10 to 34, and the four outside points lie one pixel
        // beyond its edges. The scale is 200 / 50 = 4, so canvas x 15 shows source x 20, in the
        // red half, and canvas x 55 shows source x 180, in the blue half.
        StretchDrawImage(painter, 10, 10, 50, 25, image, 0, 0, 200, 100);
    }
    EXPECT_TRUE(Near(canvas.pixelColor(15, 20), Red));
    EXPECT_TRUE(Near(canvas.pixelColor(55, 30), Blue));
    for (const QPoint outside : {QPoint(9, 20), QPoint(60, 20), QPoint(30, 9), QPoint(30, 35)}) {
        EXPECT_EQ(canvas.pixelColor(outside), White) << outside.x() << "," << outside.y();
    }
    // The kept copy is the drawn size, not the stored 200 x 100.
    EXPECT_LE(DecodedImageBytes() - decodedBefore, 50 * 25 * 4);
    // Together with the limit above, 50 * 25 * 4 = 5,000 bytes against 80,000 for the full
    // picture, this shows that a copy is kept and counted.
    EXPECT_GT(DecodedImageBytes() - decodedBefore, 0);
    FreeImage(image);
    EXPECT_EQ(DecodedImageBytes(), decodedBefore);
}

TEST_F(ImageLibraryTest, StretchDrawTakesTheSourceRectangle) {
    const ImageHandle image = LoadImageFile(Path("cover.jpg").c_str());
    QImage canvas = Canvas(40, 40);
    {
        QPainter painter(&canvas);
        // The source starts 10 pixels right of the colour border at x 100, clear of the blur that
        // JPEG leaves there. If the rectangle were ignored, the pixel at (1, 1) would be red.
        StretchDrawImage(painter, 0, 0, 40, 40, image, 110, 0, 90, 100);  // blue half only
    }
    EXPECT_TRUE(Near(canvas.pixelColor(1, 1), Blue));
    EXPECT_TRUE(Near(canvas.pixelColor(38, 38), Blue));
    FreeImage(image);
}

TEST_F(ImageLibraryTest, RedrawAtTheSameSizeUsesTheKeptCopy) {
    const ImageHandle image = LoadImageFile(Path("cover.jpg").c_str());
    QImage first = Canvas(60, 60);
    QImage second = Canvas(60, 60);
    {
        QPainter painter(&first);
        StretchDrawImage(painter, 0, 0, 60, 30, image, 0, 0, 200, 100);
    }
    // With the file gone, the second draw can succeed only from pixels already in memory.
    ASSERT_TRUE(QFile::remove(folder_.filePath("cover.jpg")));
    {
        QPainter painter(&second);
        StretchDrawImage(painter, 0, 0, 60, 30, image, 0, 0, 200, 100);
    }
    EXPECT_EQ(first, second);
    FreeImage(image);
}

TEST_F(ImageLibraryTest, StretchDrawDecodesForDevicePixels) {
    // 120 x 120 of one-pixel columns, red and blue by turns: only a copy decoded at full size
    // keeps them apart.
    QImage stripes(120, 120, QImage::Format_RGB32);
    // Even columns are red and odd ones blue. A copy decoded at 60 x 60 would have half as many
    // columns and could not give the pattern back.
    for (int x = 0; x < 120; ++x)
        for (int y = 0; y < 120; ++y) stripes.setPixelColor(x, y, x % 2 ? Blue : Red);
    ASSERT_TRUE(stripes.save(folder_.filePath("stripes.png")));
    const ImageHandle image = LoadImageFile(Path("stripes.png").c_str());
    ASSERT_NE(image, 0u);
    const long long decodedBefore = DecodedImageBytes();

    // A 60 x 60 box on a screen of two device pixels per pixel is 120 x 120 device pixels.
    QImage canvas = Canvas(160, 160);
    // Has to be set before the painter is created, so that its coordinates count in units of two
    // device pixels. The canvas is then 80 x 80 units, and the box from 10 to 69 covers device
    // pixels 20 to 139; 19 and 140 are the first ones outside.
    canvas.setDevicePixelRatio(2);
    {
        QPainter painter(&canvas);
        StretchDrawImage(painter, 10, 10, 60, 60, image, 0, 0, 120, 120);
    }
    for (int x = 0; x < 120; ++x)
        ASSERT_EQ(canvas.pixelColor(20 + x, 60), x % 2 ? Blue : Red) << "device column " << x;
    EXPECT_EQ(canvas.pixelColor(19, 60), White);
    EXPECT_EQ(canvas.pixelColor(140, 60), White);
    // Exactly one copy at device size, 57,600 bytes.
    EXPECT_EQ(DecodedImageBytes() - decodedBefore, 120 * 120 * 4);
    FreeImage(image);
}

TEST_F(ImageLibraryTest, DrawCopiesUnscaledFromTheSourcePoint) {
    // PNG keeps colours exact: green left half, yellow right half of 32 x 16.
    ASSERT_TRUE(SaveTwoColourImage(folder_.filePath("badge.png"), 32, 16, Qt::green, Qt::yellow));
    const ImageHandle image = LoadImageFile(Path("badge.png").c_str());
    QImage canvas = Canvas(20, 20);
    {
        QPainter painter(&canvas);
        // Canvas x 2 takes source x 12, so the colour changes at canvas x 6, which takes source x
        // 16. The 8 x 8 box ends at 9 both ways, and pixels at 10 stay white.
        DrawImage(painter, 2, 2, 8, 8, image, 12, 4);
    }
    EXPECT_EQ(canvas.pixelColor(2, 2), QColor(Qt::green));   // source x 12
    EXPECT_EQ(canvas.pixelColor(5, 9), QColor(Qt::green));   // source x 15
    EXPECT_EQ(canvas.pixelColor(6, 9), QColor(Qt::yellow));  // source x 16
    EXPECT_EQ(canvas.pixelColor(9, 9), QColor(Qt::yellow));
    EXPECT_EQ(canvas.pixelColor(10, 9), White);
    EXPECT_EQ(canvas.pixelColor(5, 10), White);
    FreeImage(image);
}

TEST_F(ImageLibraryTest, ZeroAndFreedHandlesDoNothing) {
    const int liveBefore = LiveImageCount();
    const ImageHandle image = LoadImageFile(Path("cover.jpg").c_str());
    EXPECT_EQ(LiveImageCount(), liveBefore + 1);
    FreeImage(image);
    EXPECT_EQ(LiveImageCount(), liveBefore);

    QImage canvas = Canvas(20, 20);
    // QImage shares its data until one copy is changed, so painting on the canvas would leave this
    // one as it is.
    const QImage untouched = canvas;
    {
        QPainter painter(&canvas);
        // Runs the same calls with zero and with a handle that has already been freed. Freeing the
        // latter again must not lower the live count a second time.
        for (const ImageHandle none : {ImageHandle{0}, image}) {
            DrawImage(painter, 0, 0, 10, 10, none, 0, 0);
            StretchDrawImage(painter, 0, 0, 10, 10, none, 0, 0, 200, 100);
            FreeImage(none);
            EXPECT_EQ(GetImageInfo(none).width, 0);
        }
    }
    EXPECT_EQ(canvas, untouched);
    EXPECT_EQ(LiveImageCount(), liveBefore);
}

// The splash thread and the window thread use the library at the same time.
TEST_F(ImageLibraryTest, TwoThreadsLoadDrawAndFreeAtOnce) {
    const int liveBefore = LiveImageCount();
    const std::string cover = Path("cover.jpg");
    const std::string missing = Path("missing.jpg");
    // Atomic because three threads add to it; the result is checked on the main thread after they
    // have ended.
    std::atomic<int> failures{0};

    auto drawLoop = [&](int size) {
        for (int i = 0; i < 40; ++i) {
            const ImageHandle image = LoadImageFile(cover.c_str());
            // The third thread fails its loads at the same time, so this holds only if a thread
            // sees the error of its own last load and not that of another.
            if (image == 0 || GetImageError() != 0) ++failures;
            QImage canvas = Canvas(size, size);
            {
                QPainter painter(&canvas);
                // Height is half the width, as in the 200 x 100 source. The two drawing threads
                // use different sizes, so copies of different dimensions are made side by side.
                StretchDrawImage(painter, 0, 0, size, size / 2, image, 0, 0, 200, 100);
            }
            // The top left corner comes from the red half. If the load gave zero, nothing is
            // drawn, the corner stays white and a second failure is counted.
            if (!Near(canvas.pixelColor(0, 0), Red)) ++failures;
            FreeImage(image);
        }
    };
    auto failingLoop = [&] {
        for (int i = 0; i < 40; ++i) {
            // The mirror of the check in the drawing loop: a good load on another thread must not
            // clear this thread's error.
            if (LoadImageFile(missing.c_str()) != 0 || GetImageError() == 0) ++failures;
        }
    };

    std::thread first(drawLoop, 60);
    std::thread second(drawLoop, 90);
    std::thread third(failingLoop);
    // The loops hold references to local variables, so the threads have to end before the test
    // returns, and before the counts are read.
    first.join();
    second.join();
    third.join();

    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(LiveImageCount(), liveBefore);
}

}  // namespace
