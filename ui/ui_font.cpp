#include "ui/ui_font.h"

#include <QApplication>
#include <QFontDatabase>

namespace {
constexpr int kUiPointSize = 9;
}  // namespace

QFont JapaneseUiFont() {
    QFont font = QApplication::font();
    const QString preferred = QStringLiteral("IPAGothic");
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    if (QFontDatabase::families().contains(preferred)) {
        font.setFamilies({preferred});
    } else if (!japanese.isEmpty()) {
        font.setFamilies({japanese.front()});
    }
    font.setPointSize(kUiPointSize);
    return font;
}

void UseJapaneseUiFont() { QApplication::setFont(JapaneseUiFont()); }
