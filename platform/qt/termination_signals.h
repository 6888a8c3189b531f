#pragma once

#include <QObject>

class QSocketNotifier;

// Turns the requests to end the program that the system sends as signals (SIGTERM at logout
// or shutdown, SIGHUP when the terminal goes, SIGINT for Ctrl+C) into a Qt signal, so that
// the window can close the ordinary way and save what it holds instead of dying.
// One instance at a time.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void TerminationRequested();

private:
    QSocketNotifier* notifier_ = nullptr;
};
