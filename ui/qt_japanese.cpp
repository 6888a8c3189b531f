#include "ui/qt_japanese.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <cstring>

namespace {

// The translation's contexts that belong to the file dialogs alone.
bool IsFileDialogContext(const char* context) {
    return context && (std::strcmp(context, "QFileDialog") == 0 ||
                       std::strcmp(context, "QFileSystemModel") == 0);
}

}  // namespace

QString QtJapaneseTranslator::translate(const char* context, const char* sourceText,
                                        const char* disambiguation, int n) const {
    if (!whole_ && IsFileDialogContext(context)) return {};
    return QTranslator::translate(context, sourceText, disambiguation, n);
}

bool InstallQtJapanese(QtJapaneseTranslator& translator, const QStringList& folders) {
    for (const QString& folder : folders) {
        if (folder.isEmpty()) continue;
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
