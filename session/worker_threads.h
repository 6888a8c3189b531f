#pragma once

#include <chrono>
#include <functional>

// Threads that do the update's work off the window's thread, which never joins them: the
// window waits for one a bounded time at most (a data file read on a network folder gone away
// may never return). Each is counted while it runs, so that the end of the process can tell
// whether one still may use what the process's teardown would destroy.

// Runs work on a thread of its own, counted until work has returned and let go of what it
// captured. Throws std::system_error when no thread can be had, as std::thread does.
void StartWorker(std::function<void()> work);

// Workers still running.
int RunningWorkers();

// The end of the process, after the window has gone and saved: waits up to limit for the
// workers, and when one is still running ends the process here with code, without the
// teardown of the globals and libraries it may be using. Otherwise returns code, for main to
// return.
int FinishProcess(int code, std::chrono::milliseconds limit);
