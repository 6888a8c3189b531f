#pragma once

#include <QObject>

// Shift+F10 opens the context menu of the focused control, as the menu key does: Windows
// turns the key into a context menu itself, X11 desktops leave it to the program.
class ContextMenuKey : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
