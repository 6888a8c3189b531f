// Cover files the image host or another program may leave: the wrong format under the right
// name, a cut file, and a header that claims an enormous picture. Each loads or fails without
// harm, and drawing one never holds more than a bounded amount of memory.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <string>

#include "platform/image_library.h"
#include "test_images.h"
#include "tests/support/jpeg_bytes.h"

namespace {

std::string Local(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A JPEG of width x height in noise, so that most of its bytes are picture data.
std::string NoisyJpeg(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    unsigned seed = 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245 + 12345;
            image.setPixel(x, y, seed >> 8);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes.toStdString();
}

// A JPEG whose frame header comes after a 30,000-byte comment, far past the first block read.
std::string JpegWithLongComment(int width, int height) {
    const std::string plain = NoisyJpeg(width, height);
    std::string comment = "\xFF\xFE";
    const int length = 30000 + 2;
    comment += static_cast<char>(length >> 8);
    comment += static_cast<char>(length & 0xFF);
    comment += std::string(30000, 'c');
    return plain.substr(0, 2) + comment + plain.substr(2);
}

std::string PngBytes(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

std::string ProgressiveJpeg(int width, int height) {
    const QImage image = QImage::fromData(QByteArray::fromStdString(NoisyJpeg(width, height)));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setProgressiveScanWrite(true);
    writer.write(image);
    return bytes.toStdString();
}

TEST(HostileCoverTest, LoadsWhatItCanAndDrawsWithinBoundedMemory) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string good = NoisyJpeg(120, 160);
    const std::string progressive = ProgressiveJpeg(120, 160);
    const std::string png = PngBytes(120, 160);
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;        // the header can be read
        bool drawsPixels;  // drawing puts the picture on the canvas
        bool whole;        // it decodes to its last pixel
    } cases[] = {
        {"JPEG", good, true, true, true},
        {"progressive JPEG", progressive, true, true, true},
        {"PNG named .jpg", png, true, true, true},
        {"JPEG cut in half", good.substr(0, good.size() / 2), true, true, false},
        {"JPEG without its end marker", good.substr(0, good.size() - 2), true, true, false},
        {"progressive JPEG cut in half", progressive.substr(0, progressive.size() / 2), true, true,
         false},
        {"PNG cut in half", png.substr(0, png.size() / 2), true, false, false},
        {"JPEG cut inside its header", good.substr(0, 20), false, false, false},
        {"JPEG with a long comment first", JpegWithLongComment(120, 160), true, true, true},
        {"JPEG start, then a web page", "\xFF\xD8<html>Service Unavailable</html>", false, false,
         false},
        {"JPEG claiming 60,000 x 60,000 pixels", JpegClaiming(60000, 60000), true, false, false},
        {"random bytes", std::string(4096, '\x5A'), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        const QString path = folder.filePath(QStringLiteral("B000000001.jpg"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes.data(), static_cast<qint64>(c.bytes.size()));
        file.close();

        EXPECT_EQ(ImageFileIsWhole(Local(path).c_str()), c.whole);
        const ImageHandle image = LoadImageFile(Local(path).c_str());
        EXPECT_EQ(image != 0, c.loads);
        if (image == 0) continue;
        const ImageInfo info = GetImageInfo(image);
        if (c.drawsPixels) {  // every picture that can be drawn here is 120 x 160
            EXPECT_EQ(info.width, 120);
            EXPECT_EQ(info.height, 160);
        }
        QImage canvas(64, 90, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        const QImage blank = canvas;
        {
            QPainter painter(&canvas);
            StretchDrawImage(painter, 0, 0, 64, 90, image, 0, 0, info.width, info.height);
            DrawImage(painter, 0, 0, 16, 16, image, 0, 0);
        }
        EXPECT_EQ(canvas != blank, c.drawsPixels);
        // Whatever the file claims, what is kept is at most a full-size cover's worth.
        EXPECT_LE(DecodedImageBytes(), 64LL << 20);
        FreeImage(image);
    }
}

}  // namespace
