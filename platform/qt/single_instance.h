#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

// Keeps a second copy of the program from running on over the same program folder, whose
// settings and shelves it would overwrite. The first copy holds a lock file in that folder
// and listens on a local socket; a later copy finds the lock taken, asks the first one to
// come to the front and ends.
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
    QString lockPath_;
    QString serverName_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};
