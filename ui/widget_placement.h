#pragma once

#include <optional>

#include "library/settings_file.h"

class QWidget;

// A top-level widget's outer rectangle, frame included, as the settings file stores it.
class WidgetPlacement : public WindowPlacement {
public:
    explicit WidgetPlacement(QWidget& window) : window_(window) {}
    WindowRect CurrentRect() const override;
    void PlaceAndShow(const WindowRect& rect) override;

    // The window manager adds its frame only after the window is shown: once it is known,
    // places the window again so that the frame, not the inside, has the stored size.
    void FitFrameOnce();

private:
    void Apply(const WindowRect& rect);

    QWidget& window_;
    std::optional<WindowRect> unfitted_;
};

// The rectangle a window had, for saving once the window has gone.
class KeptPlacement : public WindowPlacement {
public:
    explicit KeptPlacement(const WindowRect& rect) : rect_(rect) {}
    WindowRect CurrentRect() const override { return rect_; }
    void PlaceAndShow(const WindowRect&) override {}

private:
    WindowRect rect_;
};
