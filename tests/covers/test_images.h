#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <cstdlib>

// A width x height picture whose left half is left and right half is right, saved to path
// in the format its name ends with.
inline bool SaveTwoColourImage(const QString& path, int width, int height, const QColor& left,
                               const QColor& right) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(right);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width / 2; ++x) image.setPixelColor(x, y, left);
    }
    return image.save(path, nullptr, 100);
}

// Colours that survive JPEG compression within this distance.
inline bool Near(const QColor& actual, const QColor& expected, int tolerance = 40) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}
