#include "platform/open_file.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <optional>

#include "platform/wine_launch.h"

namespace {

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

}  // namespace

OpenFileResult OpenWithAssociatedProgram(const std::u16string& path) {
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
