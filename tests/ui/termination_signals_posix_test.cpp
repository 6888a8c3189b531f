#include <gtest/gtest.h>

#include <QSignalSpy>
#include <csignal>

#include "platform/termination_signals.h"

namespace {

// The system's requests to end the program arrive as an ordinary Qt signal, so that the
// window closes and saves instead of the process dying.
TEST(TerminationSignals, SystemRequestsToEndBecomeASignal) {
    TerminationSignals termination;
    QSignalSpy requested(&termination, &TerminationSignals::TerminationRequested);
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        std::raise(signal);
        EXPECT_TRUE(requested.wait(2000));
    }
    EXPECT_EQ(requested.count(), 3);
}

}  // namespace
