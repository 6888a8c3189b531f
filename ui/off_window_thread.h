#pragma once

#include <functional>

// Runs work on a thread of its own and waits for it while the window's thread goes on
// painting and running timers; keys and clicks wait until the work is done, so no command
// starts in the middle of it. For a command that must wait for the network (the re-fetch of
// one book), under its wait cursor and inside its UpdatePause.
void RunOffWindowThread(const std::function<void()>& work);
