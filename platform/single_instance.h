#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

// Keeps a second copy of the program from running on over the same program folder, whose
// settings and shelves it would overwrite. The first copy holds its place and listens on a
// local socket; a later copy finds the place taken, asks the first one to come to the front
// and ends. On Linux the place is a lock file in the program folder; on Windows it is the
// named mutex `key` of the user's session, so one copy runs there whatever its folder.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // folder is the program folder that the lock guards; key names the program.
    SingleInstance(const QString& folder, const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // False only when another running copy holds the lock. A lock that cannot be made at
    // all (a folder without write access) does not keep the program from starting.
    bool Acquire();
    // Asks the running copy to show its window; false when it cannot be reached.
    bool NotifyRunning();

Q_SIGNALS:
    // Another copy started and asked for the window.
    void ActivationRequested();

private:
    QString placeName_;  // the lock file, or the mutex's name
    QString serverName_;
    // What holds the program's place: a lock file on Linux, a named mutex on Windows.
    std::shared_ptr<void> hold_;
    QLocalServer* server_ = nullptr;
};
