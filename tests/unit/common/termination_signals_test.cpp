#include "common/TerminationSignals.h"

#include <QSignalSpy>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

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

// The event loop never runs here, as in a program hung in a slot: the
// signals must end it all the same.
void hangWithoutTheEventLoop() {
    for (;;) {
        ::pause();
    }
}

TEST(TerminationSignalsDeathTest, SecondSignal_EndsAHungProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            common::TerminationSignals terminations(3600);
            std::raise(SIGTERM);
            std::raise(SIGTERM);
            hangWithoutTheEventLoop();
        },
        ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_EXIT(
        {
            common::TerminationSignals terminations(3600);
            std::raise(SIGHUP);
            std::raise(SIGINT);
            hangWithoutTheEventLoop();
        },
        ::testing::KilledBySignal(SIGINT), "");
}

TEST(TerminationSignalsDeathTest, OneSignal_EndsAProgramWhoseQuitDoesNotFinishInTime) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            common::TerminationSignals terminations(1);
            std::raise(SIGTERM);
            hangWithoutTheEventLoop();
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

// A quit that finishes in time is not cut short afterwards.
TEST(TerminationSignals, QuitThatFinished_IsNotEndedByTheGraceTimer) {
    {
        common::TerminationSignals terminations(1);
        QSignalSpy received(&terminations, &common::TerminationSignals::received);
        ASSERT_EQ(std::raise(SIGTERM), 0);
        ASSERT_TRUE(received.count() == 1 || received.wait(1000));
    }
    EXPECT_EQ(::alarm(0), 0U);
}

} // namespace
