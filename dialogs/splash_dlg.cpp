/*
 * Loads a picture once, paints it over a frameless window and centres that window on the primary
 * screen. The dialog owns the image handle from construction to destruction. If loading fails, the
 * handle stays 0 and the window shows without a picture.
 */
#include "dialogs/splash_dlg.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "library/paths.h"
#include "library/text.h"
#include "platform/image_library.h"

CSplashDlg::CSplashDlg(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("splash"));
    setWindowTitle(QStringLiteral("Tomeshel Splash"));  // the key the window is found by
    setAccessibleName(QString::fromUtf16(u"とめしぇる 起動中"));
    setFixedSize(kWidth, kHeight);
    const std::string path = WideToAnsi(ImageBaseFolder() + u"image/splash.png");
    m_splashImage = LoadImageFile(path.c_str());
    if (GetImageError() != 0) m_splashImage = 0;
}

CSplashDlg::~CSplashDlg() { FreeImage(m_splashImage); }

void CSplashDlg::ShowCentred() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->geometry();
        move(SplashPosition(desktop.x() + desktop.width(), desktop.y() + desktop.height(), width(),
                            height()));
    }
    show();
    raise();
}

void CSplashDlg::paintEvent(QPaintEvent*) {
    if (m_splashImage == 0) return;
    QPainter painter(this);
    // The 400-pixel area is larger than the 396 x 388 window, which clips the rest.
    DrawImage(painter, 0, 0, kPictureArea, kPictureArea, m_splashImage, 0, 0);
}

QPoint SplashPosition(int screenRight, int screenBottom, int width, int height) {
    // On 1920 x 1080, a 396 x 388 window goes to 762, 346.
    return {screenRight / 2 - width / 2, screenBottom / 2 - height / 2};
}
