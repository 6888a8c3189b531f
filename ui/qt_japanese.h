#pragma once

#include <QString>
#include <QStringList>
#include <QTranslator>

// Qt's own texts (message box buttons, a text field's context menu, the file dialogs) from
// Qt's Japanese translation. On a Japanese system every one of them; on any other only those
// that mix into the program's own Japanese windows: the file dialogs then keep the system's
// language, as Windows' own file dialogs do there.
class QtJapaneseTranslator : public QTranslator {
public:
    explicit QtJapaneseTranslator(bool wholeTranslation) : whole_(wholeTranslation) {}

    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;

private:
    bool whole_;
};

// Loads qtbase_ja.qm from the first of folders that has it into translator and installs it
// in the application. False when none has it (Qt's texts then stay English).
bool InstallQtJapanese(QtJapaneseTranslator& translator, const QStringList& folders);

// Where the translation is looked for: translations/ in the folder that ships with the program
// (the Windows packages), then Qt's own folder (Debian's package on Linux).
QStringList QtTranslationFolders(const QString& shippedFolder);
