#include "common/StandardStreams.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isDevNull(int fd) {
    struct stat opened {};
    struct stat null {};
    return ::fstat(fd, &opened) == 0 && ::stat("/dev/null", &null) == 0 &&
           S_ISCHR(opened.st_mode) && opened.st_rdev == null.st_rdev;
}

// With a standard stream closed, the next file opened took its number (the
// X connection, which then received the PNG or the warnings). Each closed
// one is opened on /dev/null, reported, and a file opened next gets a
// number of its own. Run in a child: the test program's own streams stay.
TEST(StandardStreamsDeathTest, ClosedOnes_AreOpenedOnDevNullAndReported) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        bool input, output, error;
    } cases[] = {
        {false, true, false},
        {false, false, true},
        {true, true, true},
        {true, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                if (c.input) {
                    ::close(STDIN_FILENO);
                }
                if (c.output) {
                    ::close(STDOUT_FILENO);
                }
                if (c.error) {
                    ::close(STDERR_FILENO);
                }
                const common::ClosedStreams closed = common::openClosedStandardStreams();
                const int next = ::dup(STDIN_FILENO);
                const bool ok = closed.input == c.input && closed.output == c.output &&
                                closed.error == c.error && next > STDERR_FILENO &&
                                (!c.input || isDevNull(STDIN_FILENO)) &&
                                (!c.output || isDevNull(STDOUT_FILENO)) &&
                                (!c.error || isDevNull(STDERR_FILENO));
                common::closeAgain(closed);
                const bool closedAgain = !c.output || ::fcntl(STDOUT_FILENO, F_GETFD) == -1;
                std::_Exit(ok && closedAgain ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << c.input << c.output << c.error;
    }
}

TEST(StandardStreams, OpenOnes_AreLeftAlone) {
    EXPECT_FALSE(common::openClosedStandardStreams().any());
}

} // namespace
