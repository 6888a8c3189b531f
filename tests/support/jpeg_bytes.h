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
