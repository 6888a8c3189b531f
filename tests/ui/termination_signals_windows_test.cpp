#include <windows.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "platform/termination_signals.h"

namespace {

// The end of the session (log-off, shutdown) arrives as an ordinary Qt signal, once, so that
// the window closes and saves while the system waits for its answer.
TEST(TerminationSignals, EndOfTheSessionBecomesASignal) {
    TerminationSignals termination;
    QSignalSpy requested(&termination, &TerminationSignals::TerminationRequested);
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF));
    EXPECT_TRUE(requested.wait(2000));
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF));
    QSignalSpy(&termination, &TerminationSignals::TerminationRequested).wait(200);
    EXPECT_EQ(requested.count(), 1);
}

}  // namespace
