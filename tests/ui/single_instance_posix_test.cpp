/*
 * Checks that a socket file left by a crashed copy does not block the next start. The dead socket
 * must be in place before the first copy acquires; a second copy with the same folder and key is
 * then refused and wakes the first through that same place.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <cstring>

#include "platform/single_instance.h"
#include "platform/single_instance_place.h"

namespace {

// What a copy that crashed leaves behind: a socket file that nobody listens on.
void LeaveDeadSocket(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, so that at least one zero byte of the cleared address still ends the name.
    ASSERT_LT(static_cast<size_t>(name.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    // Binding creates the file; without a listen or an unlink, closing leaves it behind with
    // nobody answering.
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(socket);
}

TEST(SingleInstanceAfterACrash, TheNextCopyListensInPlaceOfTheDeadSocket) {
    QTemporaryDir folder;
    const QString key =
        QStringLiteral("tomeshel-test-") + QUuid::createUuid().toString(QUuid::Id128);
    // The server name is derived from the same folder and key the copies use, otherwise the dead
    // socket would lie where no copy looks.
    const QString socketPath =
        QDir(QDir::tempPath()).filePath(InstancePlaceFor(folder.path(), key).serverName);
    LeaveDeadSocket(socketPath);

    SingleInstance first(folder.path(), key);
    ASSERT_TRUE(first.Acquire());
    QSignalSpy woken(&first, &SingleInstance::ActivationRequested);
    SingleInstance second(folder.path(), key);
    EXPECT_FALSE(second.Acquire());
    EXPECT_TRUE(second.NotifyRunning());
    // The wait only sees signals that arrive during it, so the count covers one that came earlier.
    EXPECT_TRUE(woken.wait(2000) || woken.count() > 0);
}

}  // namespace
