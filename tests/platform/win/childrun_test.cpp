/*
 * Runs the helper child through RunChild, StartChild, PollChild and WaitAndRelease and checks the
 * status each reports. RunChild starts the child, tells the follower its pid, waits, tells the
 * follower 0 and fills the status; StartChild and PollChild split that into a start and
 * non-blocking checks. The follower and its globals record what it was told and can signal the
 * child at once. Statuses come back in full from report, as 8 bits from exit, and as 128 plus the
 * signal number when a signal ended the child. Failed starts leave the status and follower
 * untouched, and an ignored SIGCHLD gives kWaitFailedStatus instead of a success.
 */
#include "platform/win/childrun.h"

#include "platform/win/lasterror.h"
#include "tempdir.h"
#include "waituntil.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string kHelper = KV_CHILD_HELPER;

// Every test builds the helper's command line as its path, one blank, then the mode and its
// arguments.
ChildStart Helper(const std::string& arguments) {
    ChildStart start;
    start.commandLine = kHelper + " " + arguments;
    return start;
}

// What the follower was told, and a signal it sends the child at once.
std::vector<pid_t> told;
int sendAtStart = 0;
pid_t groupAtStart = -1;

// Records every pid it is told; for the child's own positive pid it notes the process group first
// and then sends the chosen signal, so the group is read while the child surely exists.
void Follow(pid_t pid) {
    told.push_back(pid);
    if (pid > 0) {
        groupAtStart = getpgid(pid);
        if (sendAtStart)
            kill(pid, sendAtStart);
    }
}

struct RunCase {
    const char* arguments;
    int signal; // sent as soon as the child runs
    DWORD status;
};

// Full statuses of the system's programs, the 8 bits of others, and 128 plus
// the number of a signal that ended the child.
const RunCase kRunCases[] = {
    {"report 301", 0, 301},
    {"report -1", 0, 0xFFFFFFFFu},
    {"exit 7", 0, 7},
    {"sleep 10000", SIGTERM, 128 + SIGTERM},
    {"sleep 10000", SIGKILL, 128 + SIGKILL},
};

// The status starts as 0xDEADBEEF so a run that never writes it cannot pass; "report -1" must come
// back as all 32 bits set, 0xFFFFFFFF.
TEST(ChildRun, StatusesAndTheFollowerSeeTheWholeRun) {
    for (const RunCase& c : kRunCases) {
        told.clear();
        sendAtStart = c.signal;
        DWORD status = 0xDEADBEEF;
        ASSERT_TRUE(RunChild(Helper(c.arguments), status, Follow)) << c.arguments;
        EXPECT_EQ(status, c.status) << c.arguments;
        // The follower hears exactly twice per run: the child's pid at the start and 0 once it has
        // ended.
        ASSERT_EQ(told.size(), 2u) << c.arguments;
        EXPECT_GT(told[0], 0) << c.arguments;
        EXPECT_EQ(told[1], 0) << c.arguments;
    }
    // Reset so a later test using Follow sends no signal.
    sendAtStart = 0;
}

TEST(ChildRun, ProgramNotFoundStartsNothing) {
    told.clear();
    DWORD status = 17;
    ChildStart start;
    start.commandLine = "kv-no-such-program arg";
    // A program that cannot be found is a failed start: the status keeps 17, the follower is never
    // called, and StartChild fails the same way.
    EXPECT_FALSE(RunChild(start, status, Follow));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(status, 17u);
    EXPECT_TRUE(told.empty());
    PROCESS_INFORMATION process{};
    EXPECT_FALSE(StartChild(start, process));
}

// Directory, handle inheritance and process group, each as the caller asks.
TEST(ChildRun, StartSettingsReachTheChild) {
    TempDir dir, other;
    ChildStart there = Helper("cwd " + dir.File("cwd"));
    there.currentDirectory = other.Path().c_str();
    ChildStart alone = Helper("fds " + dir.File("fds"));
    alone.inheritHandles = false;
    DWORD status = 1;
    ASSERT_TRUE(RunChild(there, status));
    ASSERT_TRUE(RunChild(alone, status));
    EXPECT_EQ(dir.Read("cwd"), other.Path() + "\n");
    EXPECT_EQ(dir.Read("fds"), "3 \n"); // only the status pipe

    ChildStart grouped = Helper("sleep 20");
    grouped.ownProcessGroup = true;
    told.clear();
    ASSERT_TRUE(RunChild(grouped, status, Follow));
    // With its own process group the child's group id equals its pid; without it the child shares
    // the test's group.
    EXPECT_EQ(groupAtStart, told[0]);
    ASSERT_TRUE(RunChild(Helper("sleep 20"), status, Follow));
    EXPECT_EQ(groupAtStart, getpgrp());
}

// PollChild on a running child returns false at once and leaves the status alone; once it reports
// the ended child it has released both handles, so closing them again fails.
TEST(ChildRun, PollNeverBlocksAndReleasesAtTheEnd) {
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(StartChild(Helper("report 42"), process));
    DWORD status = 12345;
    PROCESS_INFORMATION running{};
    ASSERT_TRUE(StartChild(Helper("sleep 10000"), running));
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(PollChild(running, status));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(100));
    EXPECT_EQ(status, 12345u);
    // Killing the sleeping child makes WaitAndRelease report 128 plus SIGKILL.
    kill(static_cast<pid_t>(running.dwProcessId), SIGKILL);
    EXPECT_EQ(WaitAndRelease(running), DWORD(128 + SIGKILL));
    ASSERT_TRUE(WaitUntil([&] { return PollChild(process, status); },
                          std::chrono::seconds(10),
                          std::chrono::milliseconds(1)));
    EXPECT_EQ(status, 42u);
    EXPECT_FALSE(CloseHandle(process.hProcess));
    EXPECT_FALSE(CloseHandle(process.hThread));
}

// With SIGCHLD ignored the system reaps the child: both ways of following it
// end with the failed-wait status, never a success.
TEST(ChildRun, FailedWaitIsAFailure) {
    // SIGCHLD is ignored only for this test and the old action is put back at the end, so other
    // tests wait on their children normally.
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGCHLD, &ignore, &old);
    DWORD status = 0;
    // RunChild still returns true because the child started; only the status shows that the wait
    // failed.
    EXPECT_TRUE(RunChild(Helper("exit 0"), status));
    EXPECT_EQ(status, kWaitFailedStatus);
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(StartChild(Helper("exit 0"), process));
    status = 0;
    EXPECT_TRUE(WaitUntil([&] { return PollChild(process, status); },
                          std::chrono::seconds(10),
                          std::chrono::milliseconds(1)));
    EXPECT_EQ(status, kWaitFailedStatus);
    sigaction(SIGCHLD, &old, nullptr);
}

} // namespace
