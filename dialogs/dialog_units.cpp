/*
 * Scales dialog-unit measures to pixels for one font, measured once on construction, each rounded
 * to the nearest pixel.
 */
#include "dialogs/dialog_units.h"

#include <QFontMetrics>
#include <algorithm>

namespace {

// The average over the Latin letters, rounded, as the system measures a dialog font.
int AverageCharWidth(const QFontMetrics& metrics) {
    const int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Halves last so that it rounds: 390 pixels over 52 letters give 15, then 8.
    return (width / 26 + 1) / 2;
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    baseX_ = std::max(1, AverageCharWidth(metrics));
    baseY_ = std::max(1, metrics.height());
}

int DialogUnits::X(int units) const { return (units * baseX_ + 2) / 4; }

// 61 units at height 15 give 919 / 8 = 114.
int DialogUnits::Y(int units) const { return (units * baseY_ + 4) / 8; }

QRect DialogUnits::Rect(int x, int y, int width, int height) const {
    return {X(x), Y(y), X(width), Y(height)};
}
