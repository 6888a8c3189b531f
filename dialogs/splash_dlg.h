#pragma once

#include <QDialog>

#include "platform/image_handle.h"

// The picture shown in the middle of the screen while the program starts and fetches its
// first data; the main window hides it.
class CSplashDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 396;
    static constexpr int kHeight = 388;
    static constexpr int kPictureArea = 400;

    explicit CSplashDlg(QWidget* parent = nullptr);
    ~CSplashDlg() override;

    // Centres the window on the primary screen, on top, and shows it.
    void ShowCentred();
    ImageHandle Picture() const { return m_splashImage; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ImageHandle m_splashImage = 0;
};

// Top-left corner that centres a window of the given size on a screen whose right and
// bottom edges (exclusive) are given, each half rounded down.
QPoint SplashPosition(int screenRight, int screenBottom, int width, int height);
