#include "ui/tomeshel_app.h"

#include <QApplication>

#include "library/paths.h"
#include "platform/qt/single_instance.h"
#include "platform/qt/termination_signals.h"
#include "ui/tomeshel_dlg.h"
#include "ui/ui_font.h"

int CtomeshelApp::Run(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tomeshel"));
    UseJapaneseUiFont();

    // The lock guards the program folder, where the settings and shelves are written.
    SingleInstance instance(QString::fromStdU16String(ProgramFolder()), QStringLiteral("tomeshel"));
    if (!instance.Acquire()) {
        instance.NotifyRunning();
        return 0;
    }

    CtomeshelDlg window;
    QObject::connect(&instance, &SingleInstance::ActivationRequested, &window, [&window] {
        if (window.isMinimized()) window.showNormal();
        window.raise();
        window.activateWindow();
    });
    // Logout, shutdown or a closed terminal end the window as its close box does: saved.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::TerminationRequested, &window, [&window] {
        window.close();  // saves, as the close box does
        // A dialog open over the window runs a loop of its own: end it too.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget != &window && widget->isVisible() && widget->isModal()) widget->close();
        }
    });
    window.OnInitDialog();
    window.exec();
    return 0;
}

int RunTomeshel(int argc, char** argv) {
    CtomeshelApp app;
    return app.Run(argc, argv);
}
