/*
 * Starts from the application's current font, swaps in the first preferred family that is
 * installed, and can set the result for the whole application.
 */
#include "ui/ui_font.h"

#include <QApplication>
#include <QFontDatabase>

#include "platform/ui_font_families.h"

namespace {
constexpr int kUiPointSize = 9;
}  // namespace

QFont JapaneseUiFont() {
    QFont font = QApplication::font();
    const QStringList installed = QFontDatabase::families();
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    QString chosen;
    for (const std::u16string& family : PreferredUiFontFamilies()) {
        if (installed.contains(QString::fromStdU16String(family))) {
            chosen = QString::fromStdU16String(family);
            break;
        }
    }
    // With no Japanese family either, chosen stays empty: the application's own family is kept and
    // only the size changes.
    if (chosen.isEmpty() && !japanese.isEmpty()) chosen = japanese.front();
    if (!chosen.isEmpty()) font.setFamilies({chosen});
    font.setPointSize(kUiPointSize);
    return font;
}

void UseJapaneseUiFont() { QApplication::setFont(JapaneseUiFont()); }
