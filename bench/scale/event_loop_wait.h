#pragma once

#include <QEventLoop>
#include <QTimer>
#include <functional>

// Runs the event loop until done() holds or timeoutMs passes; false on time-out.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    if (done()) return true;
    QEventLoop loop;
    QTimer check;
    check.setInterval(1);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    check.start();
    loop.exec();
    return done();
}

// Runs the event loop for ms milliseconds.
inline void RunEventsFor(int ms) {
    WaitUntil([] { return false; }, ms);
}
