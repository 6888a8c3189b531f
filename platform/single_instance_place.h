#pragma once

#include <QString>
#include <memory>

// What each system does its own way for SingleInstance: how a running copy claims its place
// and what its activation server is called. The server itself is shared.

struct InstancePlace {
    QString claimName;   // the lock file on Linux, the session's named mutex on Windows
    QString serverName;  // the local socket or pipe the running copy listens on
};

// The place of the copy running over the program folder `folder`; key names the program.
InstancePlace InstancePlaceFor(const QString& folder, const QString& key);

struct PlaceClaim {
    bool heldByAnother = false;
    // Holds the place while it lives; empty when it is another copy's or cannot be made.
    std::shared_ptr<void> hold;
};

PlaceClaim ClaimInstancePlace(const QString& claimName);

// Lets the running copy take the foreground when this copy asks it to come forward.
void LetRunningCopyComeForward();
