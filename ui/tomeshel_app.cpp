#include "ui/tomeshel_app.h"

#include <QApplication>

#include "platform/qt/single_instance.h"
#include "ui/tomeshel_dlg.h"

int CtomeshelApp::Run(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tomeshel"));

    SingleInstance instance(QStringLiteral("tomeshel"));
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
