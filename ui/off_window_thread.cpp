#include "ui/off_window_thread.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <thread>

#include "platform/tcp_socket.h"

namespace {

bool IsUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

// Keeps the user's input away from every widget while the work runs. A close of the window
// gives the work up and goes on to the window, which saves and hides at once: at the end of a
// Windows session the process may be ended as soon as the close has returned.
class WaitFilter : public QObject {
public:
    WaitFilter(QWidget& window, std::atomic<bool>& cancel) : window_(window), cancel_(cancel) {}

    bool closeRequested() const { return closeRequested_; }

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            // Taken as the focus widget's own key, so that no shortcut or menu mnemonic
            // fires; the key press that follows is dropped below.
            event->accept();
            return true;
        }
        if (event->type() == QEvent::Close && target == &window_) {
            closeRequested_ = true;
            cancel_ = true;
            return false;
        }
        return IsUserInput(event->type());
    }

private:
    QWidget& window_;
    std::atomic<bool>& cancel_;
    bool closeRequested_ = false;
};

}  // namespace

bool RunOffWindowThread(QWidget& window, const std::function<void()>& work) {
    QEventLoop loop;
    std::atomic<bool> done{false};
    std::atomic<bool> cancel{false};
    WaitFilter filter(window, cancel);
    qApp->installEventFilter(&filter);
    std::thread worker([&] {
        SetSocketCancelFlag(&cancel);
        work();
        SetSocketCancelFlag(nullptr);
        done = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    while (!done) loop.exec();
    worker.join();
    qApp->removeEventFilter(&filter);
    return !filter.closeRequested();
}
