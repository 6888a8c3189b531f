#pragma once

#include <QCursor>
#include <QGuiApplication>

// The wait cursor, for as long as the window's thread makes the user wait.
class WaitCursor {
public:
    WaitCursor() : shown_(QGuiApplication::instance() != nullptr) {
        if (shown_) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor() {
        if (shown_) QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool shown_;
};
