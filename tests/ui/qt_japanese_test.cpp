// Qt's own texts in Japanese, and where the translation comes from.
#include "ui/qt_japanese.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTranslator>
#include <memory>

namespace {

QString Translated(const char* context, const char* text) {
    return QCoreApplication::translate(context, text);
}

// The translation as Debian's package installs it (the same file ships with Windows).
const QStringList kFolders{QStringLiteral(TOMESHEL_QT_TRANSLATIONS_DIR)};

TEST(QtJapaneseTest, QtsTextsSpeakJapanese) {
    QTranslator translator;
    ASSERT_TRUE(InstallQtJapanese(translator, QStringList{QString()} + kFolders));
    // Message box buttons, a text field's context menu and the file dialogs.
    EXPECT_EQ(Translated("QPlatformTheme", "Cancel"), QString::fromUtf16(u"キャンセル"));
    EXPECT_NE(Translated("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    QLineEdit field;
    field.setText(QStringLiteral("x"));
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        EXPECT_NE(action->text(), QString::fromLatin1(action->text().toLatin1()))
            << action->text().toStdString();
    }
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(Translated("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

TEST(QtJapaneseTest, MissingTranslationLeavesQtsTexts) {
    QTranslator translator;
    EXPECT_FALSE(InstallQtJapanese(translator, {QStringLiteral("/nonexistent-folder")}));
    EXPECT_EQ(Translated("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

TEST(QtJapaneseTest, TheShippedFolderComesBeforeQtsOwn) {
    const QStringList folders = QtTranslationFolders(QStringLiteral("/opt/tomeshel"));
    ASSERT_EQ(folders.size(), 2);
    EXPECT_EQ(folders.front(), QStringLiteral("/opt/tomeshel/translations"));
}

}  // namespace
