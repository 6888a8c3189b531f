#pragma once

#include <functional>

class QWidget;

// Runs work on a thread of its own and waits for it while the window's thread goes on
// painting and running timers. Keys, clicks and shortcuts meanwhile are ignored, so no command
// starts in the middle of it. For a command that must wait for the network (the re-fetch of
// one book), under its wait cursor and inside its UpdatePause.
//
// A request to close window during the wait gives up the work's network waits (the sockets of
// its thread) and closes the window at once, as any close does (it saves); this returns once
// the work has returned. False when the window was closed that way: the caller then lands
// nothing of the work.
bool RunOffWindowThread(QWidget& window, const std::function<void()>& work);
