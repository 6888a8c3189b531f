#include "ui/off_window_thread.h"

#include <QEventLoop>
#include <QMetaObject>
#include <atomic>
#include <thread>

void RunOffWindowThread(const std::function<void()>& work) {
    QEventLoop loop;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    while (!done) loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
}
