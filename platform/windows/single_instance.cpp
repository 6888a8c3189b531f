#include "platform/single_instance.h"

#include <windows.h>

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

#include "platform/user_account.h"

namespace {

constexpr int kConnectWaitMs = 1000;

// One pipe name per user: the mutex it goes with is the session's.
QString ServerName(const QString& key) {
    const QByteArray userHash =
        QCryptographicHash::hash(QByteArray::fromStdString(LoginName()), QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    return key + QLatin1Char('-') + QString::fromLatin1(userHash);
}

}  // namespace

SingleInstance::SingleInstance(const QString&, const QString& key, QObject* parent)
    : QObject(parent), placeName_(key), serverName_(ServerName(key)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::Acquire() {
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, reinterpret_cast<LPCWSTR>(placeName_.utf16()));
    if (mutex == nullptr) return true;  // without it the program still runs
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return false;
    }
    // The mutex lives as long as this copy holds its place; the system frees it at the end.
    hold_ = std::shared_ptr<void>(mutex, [](void* handle) { CloseHandle(handle); });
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
    // The running copy may take the foreground when it answers.
    AllowSetForegroundWindow(ASFW_ANY);
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(kConnectWaitMs)) return false;
    socket.disconnectFromServer();
    return true;
}
