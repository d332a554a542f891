#include "platform/posix/waitchild.h"

#include "interruption.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// A child that ends with code once the other end of its pipe closes; the
// pipe's write end is kept in *release.
pid_t ChildEndingOnRelease(int code, int* release) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[1]);
        char byte;
        while (read(fds[0], &byte, 1) < 0 && errno == EINTR) {
        }
        _exit(code);
    }
    close(fds[0]);
    *release = fds[1];
    return pid;
}

struct EndCase {
    const char* name;
    int how;      // an exit code, or minus the number of the ending signal
    int expected; // what the caller sees
};

// How the child ended, as its caller sees it, whichever way it is waited for.
TEST(WaitChild, GivesTheStatusOfTheEnd) {
    const EndCase cases[] = {
        {"exit code 0", 0, 0},
        {"exit code 3", 3, 3},
        {"killed", -SIGKILL, 128 + SIGKILL},
        {"terminated", -SIGTERM, 128 + SIGTERM},
    };
    for (const EndCase& c : cases) {
        for (int way = 0; way < 2; ++way) {
            SCOPED_TRACE(std::string(c.name) + (way == 0 ? ", blocking" : ", bounded"));
            const pid_t pid = fork();
            if (pid == 0) {
                if (c.how < 0)
                    raise(-c.how);
                _exit(c.how);
            }
            ASSERT_GT(pid, 0);
            int status = 0;
            const pid_t done =
                way == 0 ? WaitChild(pid, &status)
                         : WaitChildUntil(pid, Clock::now() + milliseconds(20000), &status);
            ASSERT_EQ(done, pid);
            EXPECT_EQ(ExitStatusOf(status), c.expected);
            EXPECT_EQ(WaitChild(pid, &status), -1) << "reaped once";
            EXPECT_EQ(errno, ECHILD);
        }
    }
}

// Signals that land in a blocked wait do not end it.
TEST(WaitChild, GoesOnAfterInterruptions) {
    InterruptingSignal signal;
    int release = -1;
    const pid_t pid = ChildEndingOnRelease(7, &release);
    ASSERT_GT(pid, 0);
    pid_t done = 0;
    int status = 0;
    {
        CallThread waiter([&] { done = WaitChild(pid, &status); });
        for (int i = 0; i < 3; ++i) {
            if (!waiter.WaitUntilBlockedIn(SYS_wait4) || !waiter.Interrupt()) {
                ADD_FAILURE() << "the wait was not blocked at interruption " << i;
                break;
            }
        }
        close(release);
    }
    EXPECT_EQ(done, pid);
    EXPECT_EQ(ExitStatusOf(status), 7);
}

// A poll answers at once; a bounded wait answers 0 once its deadline has
// passed, and the child is still there to be waited for.
TEST(WaitChild, PollsAndBoundedWaitsLeaveARunningChild) {
    int release = -1;
    const pid_t pid = ChildEndingOnRelease(5, &release);
    ASSERT_GT(pid, 0);
    int status = 0;
    EXPECT_EQ(PollChild(pid, &status), 0);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(WaitChildUntil(pid, start + milliseconds(150), &status), 0);
    EXPECT_GE(Clock::now() - start, milliseconds(150));
    close(release);
    EXPECT_EQ(WaitChildUntil(pid, Clock::now() + milliseconds(20000), &status), pid);
    EXPECT_EQ(ExitStatusOf(status), 5);
    EXPECT_EQ(PollChild(getpid(), &status), -1) << "not a child";
    EXPECT_EQ(errno, ECHILD);
}

} // namespace
