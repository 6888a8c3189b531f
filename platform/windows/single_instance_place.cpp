#include "platform/single_instance_place.h"

#include <windows.h>

#include <QCryptographicHash>

#include "platform/user_account.h"

// The named mutex `key` of the session, and one pipe name per user: one copy runs in a
// session whatever its folder.
InstancePlace InstancePlaceFor(const QString&, const QString& key) {
    const QByteArray userHash =
        QCryptographicHash::hash(QByteArray::fromStdString(LoginName()), QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    return {key, key + QLatin1Char('-') + QString::fromLatin1(userHash)};
}

PlaceClaim ClaimInstancePlace(const QString& claimName) {
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, reinterpret_cast<LPCWSTR>(claimName.utf16()));
    if (mutex == nullptr) return {};
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return {true, nullptr};
    }
    // The mutex lives as long as this copy holds its place; the system frees it at the end.
    return {false, std::shared_ptr<void>(mutex, [](void* handle) { CloseHandle(handle); })};
}

// A program in the background may not take the foreground unless the one asking allows it.
void LetRunningCopyComeForward() { AllowSetForegroundWindow(ASFW_ANY); }
