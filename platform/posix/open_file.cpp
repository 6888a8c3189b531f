#include "platform/open_file.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <optional>
#include <string>

#include "platform/wine_launch.h"

namespace {

// The path as Qt text, when Qt can carry it unchanged: Qt hands a program its arguments and
// environment as UTF-8, and a name with other bytes is not.
std::optional<QString> QtText(const std::filesystem::path& path) {
    const std::string& bytes = path.native();
    const QString text = QString::fromStdString(bytes);
    if (text.toStdString() != bytes) return std::nullopt;
    return text;
}

// A file address made of the name's bytes, so that any name reaches the desktop unchanged.
QUrl FileUrl(const std::filesystem::path& path) {
    const QByteArray bytes = QByteArray::fromStdString(path.native());
    return QUrl::fromEncoded(QByteArrayLiteral("file://") + bytes.toPercentEncoding("/"),
                             QUrl::StrictMode);
}

OpenFileResult OpenThroughWine(const WineLaunch& wine) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("wine"));
    if (program.isEmpty()) return OpenFileResult::NoWine;
    const std::optional<QString> file = QtText(wine.file);
    const std::optional<QString> prefix = QtText(wine.prefix);
    if (!file || !prefix) return OpenFileResult::NotStarted;
    // The file goes to wine as one argument of its own: no shell reads it.
    QProcess process;
    process.setProgram(program);
    process.setArguments({QStringLiteral("start"), QStringLiteral("/unix"), *file});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WINEPREFIX"), *prefix);
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached() ? OpenFileResult::Opened : OpenFileResult::NotStarted;
}

}  // namespace

OpenFileResult OpenWithAssociatedProgram(const std::filesystem::path& path) {
    if (const std::optional<WineLaunch> wine = WineLaunchFor(path)) return OpenThroughWine(*wine);
    const QUrl address = FileUrl(path);
    if (!address.isValid()) return OpenFileResult::NotStarted;
    return QDesktopServices::openUrl(address) ? OpenFileResult::Opened : OpenFileResult::NotStarted;
}
