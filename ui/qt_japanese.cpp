/*
 * Locates Qt's Japanese texts along an ordered list of folders and installs the first that loads.
 */
#include "ui/qt_japanese.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

bool InstallQtJapanese(QTranslator& translator, const QStringList& folders) {
    for (const QString& folder : folders) {
        // With an empty folder, load would look in the current directory.
        if (folder.isEmpty()) continue;
        // The application keeps only a pointer, so translator must live as long as its texts are
        // needed.
        if (translator.load(QStringLiteral("qtbase_ja"), folder))
            return QCoreApplication::installTranslator(&translator);
    }
    return false;
}

QStringList QtTranslationFolders(const QString& shippedFolder) {
    QStringList folders;
    if (!shippedFolder.isEmpty())
        folders << QDir(shippedFolder).filePath(QStringLiteral("translations"));
    folders << QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    return folders;
}
