#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

// Keeps a second copy of the program for the same user from running on. The first copy
// holds a lock file and listens on a local socket; a later copy finds the lock taken, asks
// the first one to come to the front and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // key names the program; the user's id is added so that users do not meet.
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the only copy; it then stays registered until destruction.
    bool Acquire();
    // Asks the running copy to show its window; false when it cannot be reached.
    bool NotifyRunning();

Q_SIGNALS:
    // Another copy started and asked for the window.
    void ActivationRequested();

private:
    QString name_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};
