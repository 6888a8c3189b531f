#include "platform/single_instance.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

namespace {

constexpr int kConnectWaitMs = 1000;

// One socket name per user and program folder, short enough for a socket path.
QString ServerName(const QString& key, const QString& folder) {
    const QByteArray folderHash =
        QCryptographicHash::hash(QDir::cleanPath(folder).toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    return key + QLatin1Char('-') + QString::number(static_cast<qulonglong>(::getuid())) +
           QLatin1Char('-') + QString::fromLatin1(folderHash);
}

}  // namespace

SingleInstance::SingleInstance(const QString& folder, const QString& key, QObject* parent)
    : QObject(parent),
      placeName_(QDir(folder).filePath(key + QStringLiteral(".lock"))),
      serverName_(ServerName(key, folder)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::Acquire() {
    auto lock = std::make_shared<QLockFile>(placeName_);
    // A lock left by a copy that crashed is taken over (QLockFile checks its process).
    if (!lock->tryLock(0)) {
        const bool heldByAnother = lock->error() == QLockFile::LockFailedError;
        if (heldByAnother) return false;
        // Without a lock the program still runs; its saves report their own failures.
        return true;
    }
    hold_ = lock;
    // The lock is ours, so a socket of that name can only be left over from a crash.
    QLocalServer::removeServer(serverName_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = server_->nextPendingConnection()) {
            peer->disconnectFromServer();
            peer->deleteLater();
            Q_EMIT ActivationRequested();
        }
    });
    server_->listen(serverName_);  // without it the window just cannot be brought forward
    return true;
}

bool SingleInstance::NotifyRunning() {
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(kConnectWaitMs)) return false;
    socket.disconnectFromServer();
    return true;
}
