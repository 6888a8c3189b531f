// Qt's own texts in Japanese: which of them, on which system, and where the file comes from.
#include "ui/qt_japanese.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <memory>

#include "platform/ui_language.h"

namespace {

QString Translated(const char* context, const char* text) {
    return QCoreApplication::translate(context, text);
}

// The translation as Debian's package installs it (the same file ships with Windows).
const QStringList kFolders{QStringLiteral(TOMESHEL_QT_TRANSLATIONS_DIR)};

TEST(QtJapaneseTest, ProgramsOwnDialogsSpeakJapaneseAndFileDialogsTheSystemsLanguage) {
    struct Case {
        bool japaneseSystem;
        bool fileDialogJapanese;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.japaneseSystem);
        QtJapaneseTranslator translator(c.japaneseSystem);
        ASSERT_TRUE(InstallQtJapanese(translator, QStringList{QString()} + kFolders));
        // Message box buttons and a text field's context menu: always Japanese.
        EXPECT_EQ(Translated("QPlatformTheme", "Cancel"), QString::fromUtf16(u"キャンセル"));
        QLineEdit field;
        field.setText(QStringLiteral("x"));
        const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            EXPECT_NE(action->text(), QString::fromLatin1(action->text().toLatin1()))
                << action->text().toStdString();
        }
        // The file dialogs: the system's language.
        EXPECT_EQ(Translated("QFileDialog", "Look in:") != QStringLiteral("Look in:"),
                  c.fileDialogJapanese);
        QCoreApplication::removeTranslator(&translator);
    }
    EXPECT_EQ(Translated("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

TEST(QtJapaneseTest, MissingTranslationLeavesQtsTexts) {
    QtJapaneseTranslator translator(true);
    EXPECT_FALSE(InstallQtJapanese(translator, {QStringLiteral("/nonexistent-folder")}));
    EXPECT_EQ(Translated("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

TEST(QtJapaneseTest, TheShippedFolderComesBeforeQtsOwn) {
    const QStringList folders = QtTranslationFolders(QStringLiteral("/opt/tomeshel"));
    ASSERT_EQ(folders.size(), 2);
    EXPECT_EQ(folders.front(), QStringLiteral("/opt/tomeshel/translations"));
}

TEST(UiLanguageTest, LocaleNames) {
    const std::pair<const char*, bool> cases[] = {
        {"ja_JP.UTF-8", true},  {"ja", true}, {"ja_JP", true}, {"ja_JP.eucJP@x", true},
        {"en_US.UTF-8", false}, {"C", false}, {"", false},     {"jav_ID", false},
        {"POSIX", false},
    };
    for (const auto& [name, japanese] : cases)
        EXPECT_EQ(LocaleNameIsJapanese(name), japanese) << name;
}

}  // namespace
