#include <QLocalServer>
#include <QLocalSocket>
#include <utility>

#include "platform/single_instance.h"
#include "platform/single_instance_place.h"

namespace {

constexpr int kConnectWaitMs = 1000;

}  // namespace

SingleInstance::SingleInstance(const QString& folder, const QString& key, QObject* parent)
    : QObject(parent) {
    InstancePlace place = InstancePlaceFor(folder, key);
    placeName_ = std::move(place.claimName);
    serverName_ = std::move(place.serverName);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::Acquire() {
    PlaceClaim claim = ClaimInstancePlace(placeName_);
    if (claim.heldByAnother) return false;
    // Without its place the program still runs; its saves report their own failures.
    if (!claim.hold) return true;
    hold_ = std::move(claim.hold);
    // The place is ours, so a server of that name can only be left over from a crash.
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
    LetRunningCopyComeForward();
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(kConnectWaitMs)) return false;
    socket.disconnectFromServer();
    return true;
}
