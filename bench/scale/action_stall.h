#pragma once

#include <functional>

// How long an action keeps the window's thread from answering, as the user meets it: the
// action is started from the event loop, as a click or a key starts it, and the longest stall
// is measured from then until done() holds (at once when none is given) and settleMs more
// have passed, so that what the action left to the loop (paints, queued work, landings)
// counts too. Milliseconds; -1 when done() did not hold within timeoutMs.
double StallOf(const std::function<void()>& action, const std::function<bool()>& done = {},
               int settleMs = 100, int timeoutMs = 300000);
