#pragma once

#include <chrono>
#include <thread>

// Waits until the clock is early in a second, so that what a test does next (a few quick
// file writes) happens within one and the same second.
inline void WaitForTheStartOfASecond() {
    using namespace std::chrono;
    while (system_clock::now().time_since_epoch() % seconds(1) > milliseconds(300))
        std::this_thread::sleep_for(milliseconds(20));
}
