#pragma once

#include <QString>
#include <QStringList>

class QTranslator;

// Qt's own texts (message box buttons, a text field's context menu, the file dialogs) from
// Qt's Japanese translation, whatever the system's language: every window the program opens is
// Japanese, and a Qt dialog is mixed into them (a file dialog's buttons are the message boxes'
// buttons), so a Qt text left in the system's language would stand out in a Japanese window.

// Loads qtbase_ja.qm from the first of folders that has it into translator and installs it
// in the application. False when none has it (Qt's texts then stay English).
bool InstallQtJapanese(QTranslator& translator, const QStringList& folders);

// Where the translation is looked for: translations/ in the folder that ships with the program
// (the Windows packages), then Qt's own folder (Debian's package on Linux).
QStringList QtTranslationFolders(const QString& shippedFolder);
