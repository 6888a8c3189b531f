#include "platform/qt/desktop_shell_actions.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QUrl>
#include <filesystem>
#include <system_error>

#include "platform/folder_tree.h"
#include "platform/open_file.h"

namespace {

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

}  // namespace

OpenFileResult DesktopShellActions::OpenFile(const std::filesystem::path& path) {
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return OpenFileResult::NotFound;
    return OpenWithAssociatedProgram(path);
}

bool DesktopShellActions::OpenUrl(const std::u16string& url) {
    // Only web pages: an address made from outside data must not start a local program.
    const QUrl address(Q(url), QUrl::StrictMode);
    if (!address.isValid() ||
        address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return false;
    return QDesktopServices::openUrl(address);
}

bool DesktopShellActions::DeleteFolderTree(const std::filesystem::path& path) {
    if (path.empty()) return false;
    const std::filesystem::path folder = path.lexically_normal();
    if (folder.empty() || folder == folder.root_path()) return false;
    // A link or junction inside goes, but never what it points to.
    return RemoveFolderTree(folder);
}

std::u16string DesktopShellActions::BrowseForFolder(const std::u16string& start,
                                                    const std::u16string& title) {
    // The chooser belongs to the dialog that asked for it, when there is one.
    QWidget* owner = QApplication::activeModalWidget();
    QFileDialog chooser(owner ? owner : parent_, Q(title), Q(start));
    chooser.setObjectName(QStringLiteral("folderChooser"));
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setOption(QFileDialog::ShowDirsOnly, true);
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return {};
    return QDir::toNativeSeparators(chooser.selectedFiles().constFirst()).toStdU16String();
}

std::filesystem::path DesktopShellActions::ChooseSaveFile(const std::u16string& suggestedName,
                                                          const std::u16string& title) {
    QWidget* owner = QApplication::activeModalWidget();
    QFileDialog chooser(owner ? owner : parent_, Q(title), QDir::homePath());
    chooser.setObjectName(QStringLiteral("saveFileChooser"));
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setFileMode(QFileDialog::AnyFile);
    chooser.setNameFilter(QStringLiteral("CSV (*.csv)"));
    chooser.setDefaultSuffix(QStringLiteral("csv"));
    chooser.selectFile(Q(suggestedName));
    // The dialog asks before a file that is there is replaced (Qt's default, kept).
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return {};
    return std::filesystem::path(chooser.selectedFiles().constFirst().toStdU16String());
}
