#include "platform/termination_signals.h"

#include <windows.h>

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

TerminationSignals* Current = nullptr;
std::atomic<bool> Handled{false};

// The end of the session reaches the program's windows as WM_QUERYENDSESSION and
// WM_ENDSESSION. The process may end as soon as they are answered, so the request is handled
// while the message is: the window closes and saves before the answer goes back.
class SessionEndFilter : public QAbstractNativeEventFilter {
public:
    explicit SessionEndFilter(TerminationSignals* owner) : owner_(owner) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override {
        if (type != "windows_generic_MSG" && type != "windows_dispatcher_MSG") return false;
        const MSG* msg = static_cast<const MSG*>(message);
        const bool ending = msg->message == WM_QUERYENDSESSION ||
                            (msg->message == WM_ENDSESSION && msg->wParam != 0);
        if (!ending) return false;
        if (!Handled.exchange(true)) Q_EMIT owner_->TerminationRequested();
        if (result != nullptr) *result = msg->message == WM_QUERYENDSESSION ? TRUE : 0;
        return true;
    }

private:
    TerminationSignals* owner_;
};

class FilterHolder : public QObject {
public:
    explicit FilterHolder(TerminationSignals* owner) : QObject(owner), filter_(owner) {
        QCoreApplication::instance()->installNativeEventFilter(&filter_);
    }
    ~FilterHolder() override {
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::instance()->removeNativeEventFilter(&filter_);
    }

private:
    SessionEndFilter filter_;
};

// Ctrl+C, Ctrl+Break and the closing of the console the program was started from come on a
// thread of the system's. The window's thread handles them; for the closing of the console
// the system ends the process when this returns, so it waits a while for the saves.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    TerminationSignals* owner = Current;
    if (owner == nullptr) return FALSE;
    QMetaObject::invokeMethod(owner, [owner] {
        if (!Handled.exchange(true)) Q_EMIT owner->TerminationRequested();
    }, Qt::QueuedConnection);
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        std::this_thread::sleep_for(std::chrono::seconds(4));
    }
    return TRUE;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (QCoreApplication::instance() == nullptr) return;
    Current = this;
    Handled = false;
    listener_ = new FilterHolder(this);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

TerminationSignals::~TerminationSignals() {
    if (listener_ == nullptr) return;
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    Current = nullptr;
    delete listener_;
    listener_ = nullptr;
}
