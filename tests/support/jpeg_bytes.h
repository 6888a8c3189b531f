#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <string>

// A JPEG of width x height in one colour, as the image host would deliver a cover.
// quality -1 is the encoder's default.
inline std::string JpegBytes(int width, int height, const QColor& colour = Qt::darkCyan,
                             int quality = -1) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes.toStdString();
}

// A JPEG whose frame header claims width x height (up to 65,535 each) while its picture data
// is that of a small picture: what a hostile or broken file may hold. Empty on failure.
inline std::string JpegClaiming(int width, int height) {
    std::string bytes = JpegBytes(64, 64);
    // Walk the segments (marker, two length bytes, content) up to the frame header.
    std::size_t at = 2;
    while (at + 9 < bytes.size() && static_cast<unsigned char>(bytes[at]) == 0xFF) {
        const auto marker = static_cast<unsigned char>(bytes[at + 1]);
        if (marker == 0xC0 || marker == 0xC2) {
            // Marker, length (2), precision (1), height (2), width (2).
            bytes[at + 5] = static_cast<char>(height >> 8);
            bytes[at + 6] = static_cast<char>(height & 0xFF);
            bytes[at + 7] = static_cast<char>(width >> 8);
            bytes[at + 8] = static_cast<char>(width & 0xFF);
            return bytes;
        }
        at += 2 + (static_cast<unsigned char>(bytes[at + 2]) << 8 |
                   static_cast<unsigned char>(bytes[at + 3]));
    }
    return {};
}
