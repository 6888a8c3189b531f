/*
 * Turns a stored outer rectangle into Qt's frame position and inner size, if need be again once
 * the frame appears.
 */
#include "ui/widget_placement.h"

#include <QWidget>

WindowRect WidgetPlacement::CurrentRect() const {
    const QRect outer = window_.frameGeometry();
    return {outer.x(), outer.y(), outer.width(), outer.height()};
}

void WidgetPlacement::PlaceAndShow(const WindowRect& rect) {
    Apply(rect);
    window_.show();
    window_.raise();
    // Equal rectangles mean no frame is known yet, so rect waits for FitFrameOnce.
    if (window_.frameGeometry() != window_.geometry())
        Apply(rect);  // the frame is known now
    else
        unfitted_ = rect;
}

void WidgetPlacement::FitFrameOnce() {
    if (!unfitted_ || window_.frameGeometry() == window_.geometry()) return;
    const WindowRect rect = *unfitted_;
    // Cleared so that later calls don't undo the user's own moves.
    unfitted_.reset();
    Apply(rect);
}

void WidgetPlacement::Apply(const WindowRect& rect) {
    // move() places the frame; the frame's own thickness comes off the outer size.
    const QRect outer = window_.frameGeometry();
    const QRect inner = window_.geometry();
    window_.move(rect.x, rect.y);
    // An outer width of 816 around 800 turns a stored 1000 into 984.
    window_.resize(rect.width - (outer.width() - inner.width()),
                   rect.height - (outer.height() - inner.height()));
}
