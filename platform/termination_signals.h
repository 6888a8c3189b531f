#pragma once

#include <QObject>


// Turns the system's requests to end the program into a Qt signal, so that the window can
// close the ordinary way and save what it holds instead of dying: on Linux the signals
// (SIGTERM at logout or shutdown, SIGHUP when the terminal goes, SIGINT for Ctrl+C), on
// Windows the end of the session (log-off, shutdown) and the console's Ctrl+C.
// One instance at a time.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void TerminationRequested();

private:
    QObject* listener_ = nullptr;  // whatever hears the system's requests
};
