#include "platform/qt/desktop_shell_actions.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/wine_launch.h"

namespace {

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

}  // namespace

OpenFileResult DesktopShellActions::OpenFile(const std::u16string& path) {
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(std::filesystem::path(path), error))
        return OpenFileResult::NotFound;
    if (const std::optional<WineLaunch> wine = WineLaunchFor(path)) {
        const QString program = QStandardPaths::findExecutable(Q(wine->program));
        if (program.isEmpty()) return OpenFileResult::NoWine;
        // The file goes to wine as one argument of its own: no shell reads it.
        QProcess process;
        process.setProgram(program);
        QStringList arguments;
        for (const std::u16string& argument : wine->arguments) arguments << Q(argument);
        process.setArguments(arguments);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("WINEPREFIX"), Q(wine->prefix));
        process.setProcessEnvironment(environment);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        return process.startDetached() ? OpenFileResult::Opened : OpenFileResult::NotStarted;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(Q(path))) ? OpenFileResult::Opened
                                                                  : OpenFileResult::NotStarted;
}

bool DesktopShellActions::OpenUrl(const std::u16string& url) {
    // Only web pages: an address made from outside data must not start a local program.
    const QUrl address(Q(url), QUrl::StrictMode);
    if (!address.isValid() ||
        address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return false;
    return QDesktopServices::openUrl(address);
}

bool DesktopShellActions::DeleteFolderTree(const std::u16string& path) {
    if (path.empty()) return false;
    const std::filesystem::path folder = std::filesystem::path(path).lexically_normal();
    if (folder.empty() || folder == folder.root_path()) return false;
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return !error;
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
