#include "ui/tomeshel_app.h"

#include <QApplication>
#include <QTranslator>
#include <chrono>

#include "library/paths.h"
#include "library/text.h"
#include "platform/console_output.h"
#include "platform/program_folders.h"
#include "platform/qt/message_box.h"
#include "platform/single_instance.h"
#include "platform/termination_signals.h"
#include "ui/command_line.h"
#include "ui/command_line_export.h"
#include "ui/context_menu_key.h"
#include "ui/qt_japanese.h"
#include "ui/tomeshel_dlg.h"
#include "ui/ui_font.h"
#include "session/worker_threads.h"

namespace {

// How long the end of the process waits for the update's workers.
constexpr std::chrono::seconds kWorkerWait{1};

// Closes the window as its close box does (which saves), and any dialog open over it, which
// runs a loop of its own.
void EndWindow(CtomeshelDlg& window) {
    window.close();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != &window && widget->isVisible() && widget->isModal()) widget->close();
    }
}

int Answer(const CommandLineAnswer& answer) {
    WriteToStandardOutput(answer.output.toStdString());
    WriteToStandardError(answer.error.toStdString());
    return answer.exitCode;
}

}  // namespace

int CtomeshelApp::Run(int argc, char** argv) {
    QCoreApplication::setApplicationName(QStringLiteral("tomeshel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TOMESHEL_VERSION));
    const ProgramFolders folders = LocateProgramFolders();
    const QString writable = QString::fromStdU16String(TextFromPath(folders.writable));
    // --help and --version answer before anything needs a display or the lock.
    if (const auto answer = AnswerInformationRequest(ArgumentsOf(argc, argv), writable))
        return Answer(*answer);
    // The export only reads the program's files: no display, and no lock, which a running
    // window may hold.
    if (const auto target = ExportRequest(ArgumentsOf(argc, argv))) {
        if (!folders.writable.empty())
            SetProgramFolders(TextFromPath(folders.writable), TextFromPath(folders.shipped));
        return Answer(ExportLibraryFromFiles(PathFromText(target->toStdU16String())));
    }

    QApplication application(argc, argv);
    UseJapaneseUiFont();
    QTranslator qtJapanese;
    InstallQtJapanese(
        qtJapanese, QtTranslationFolders(QString::fromStdU16String(TextFromPath(folders.shipped))));
    ContextMenuKey contextMenuKey;
    application.installEventFilter(&contextMenuKey);
    // Desktops match the window to its menu entry (and its icon) by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("tomeshel"));
    if (const auto answer = RejectUnknownArguments(QCoreApplication::arguments()))
        return Answer(*answer);
    // Logout, shutdown or a closed terminal end the window as its close box does: saved.
    // A request that comes while the program is still starting is kept until the window
    // has started and can save.
    TerminationSignals termination;
    CtomeshelDlg* started = nullptr;
    bool endRequested = false;
    QObject::connect(&termination, &TerminationSignals::TerminationRequested, [&] {
        endRequested = true;
        if (started) EndWindow(*started);
    });

    if (!PrepareWritableFolder(folders)) {
        MessageBoxPrompter prompter;
        prompter.Show(u"データを保存するフォルダを作れません。\n" + writable.toStdU16String(),
                      PromptIcon::Warning, PromptButtons::Ok);
        return 1;
    }
    if (!folders.writable.empty())
        SetProgramFolders(TextFromPath(folders.writable), TextFromPath(folders.shipped));

    // The lock guards the program folder, where the settings and shelves are written.
    SingleInstance instance(QString::fromStdU16String(ProgramFolder()), QStringLiteral("tomeshel"));
    if (!instance.Acquire()) {
        instance.NotifyRunning();
        return 0;
    }

    {
        CtomeshelDlg window;
        QObject::connect(&instance, &SingleInstance::ActivationRequested, &window, [&window] {
            if (window.isMinimized()) window.showNormal();
            window.raise();
            window.activateWindow();
        });
        window.OnInitDialog();
        started = &window;
        if (endRequested)
            window.reject();  // saves, as the close box does
        else
            window.exec();
        started = nullptr;
    }
    // The window has saved and gone, but a worker may still write into the program folder:
    // the lock stays until they have ended (or the process ends here without them).
    return FinishProcess(0, kWorkerWait);
}

int RunTomeshel(int argc, char** argv) {
    CtomeshelApp app;
    return app.Run(argc, argv);
}
