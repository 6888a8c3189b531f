#include "platform/single_instance_place.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>

// A lock file in the program folder, and a socket name per user and program folder, short
// enough for a socket path.
InstancePlace InstancePlaceFor(const QString& folder, const QString& key) {
    const QByteArray folderHash =
        QCryptographicHash::hash(QDir::cleanPath(folder).toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    return {QDir(folder).filePath(key + QStringLiteral(".lock")),
            key + QLatin1Char('-') + QString::number(static_cast<qulonglong>(::getuid())) +
                QLatin1Char('-') + QString::fromLatin1(folderHash)};
}

PlaceClaim ClaimInstancePlace(const QString& claimName) {
    auto lock = std::make_shared<QLockFile>(claimName);
    // A lock left by a copy that crashed is taken over (QLockFile checks its process).
    if (!lock->tryLock(0)) return {lock->error() == QLockFile::LockFailedError, nullptr};
    return {false, lock};
}

// Any copy may raise its own window here.
void LetRunningCopyComeForward() {}
