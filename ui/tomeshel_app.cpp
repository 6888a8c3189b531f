#include "ui/tomeshel_app.h"

#include <QApplication>

#include "library/paths.h"
#include "platform/qt/single_instance.h"
#include "ui/tomeshel_dlg.h"

int CtomeshelApp::Run(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tomeshel"));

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
    window.OnInitDialog();
    window.exec();
    return 0;
}

int RunTomeshel(int argc, char** argv) {
    CtomeshelApp app;
    return app.Run(argc, argv);
}
