#include "common/TerminationSignals.h"

#include <QSignalSpy>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// A logout (SIGHUP), Ctrl+C (SIGINT) and `kill` (SIGTERM) reach the event
// loop as received(), and the process lives on to quit in order.
TEST(TerminationSignals, EachSignal_ReachesTheEventLoopInsteadOfEndingTheProcess) {
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        common::TerminationSignals terminations;
        QSignalSpy received(&terminations, &common::TerminationSignals::received);
        ASSERT_EQ(std::raise(number), 0);
        ASSERT_TRUE(received.count() == 1 || received.wait(1000));
        EXPECT_EQ(received.count(), 1);
        EXPECT_EQ(received.constFirst().constFirst().toInt(), number);
    }
}

} // namespace
