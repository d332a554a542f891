#include "console/settings/childprocess.h"

#include "tempdir.h"
#include "waituntil.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

DWORD PollToEnd(PROCESS_INFORMATION& pi) {
    DWORD status = 0xDEADBEEF;
    EXPECT_TRUE(WaitUntil([&] { return PollProcess(pi, status); },
                          std::chrono::seconds(10),
                          std::chrono::milliseconds(1)));
    return status;
}

TEST(ChildProcess, PollOnRunningAndEndedChild) {
    PROCESS_INFORMATION pi{};
    ASSERT_EQ(StartProcess("sleep", "1", SW_MINIMIZE, pi), 0);
    DWORD status = 12345;
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(PollProcess(pi, status));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(100));
    EXPECT_EQ(status, 12345u);
    EXPECT_EQ(PollToEnd(pi), 0u);
    // Both handles were released by the poll that saw the end.
    EXPECT_FALSE(CloseHandle(pi.hProcess));
    EXPECT_FALSE(CloseHandle(pi.hThread));
}

TEST(ChildProcess, StatusOfAnotherProgram) {
    PROCESS_INFORMATION pi{};
    ASSERT_EQ(StartProcess("false", "", SW_MINIMIZE, pi), 0);
    EXPECT_EQ(PollToEnd(pi), 1u);
}

// A wait that fails (SIGCHLD ignored: the system reaped the child) ends the
// polling as a failure, not with the status the caller started with.
TEST(ChildProcess, FailedWaitIsNoSuccess) {
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGCHLD, &ignore, &old);
    PROCESS_INFORMATION pi{};
    ASSERT_EQ(StartProcess("false", "", SW_MINIMIZE, pi), 0);
    EXPECT_EQ(PollToEnd(pi), kWaitFailedStatus);
    sigaction(SIGCHLD, &old, nullptr);
}

TEST(ChildProcess, ProgramNotFound) {
    PROCESS_INFORMATION pi{};
    EXPECT_EQ(StartProcess("kv-not-a-program", "x", SW_MINIMIZE, pi), -1);
}

TEST(ChildProcess, LongCommandLineStartsWhole) {
    TempDir dir;
    // Longer than the 2047 characters of a fixed buffer: nothing is cut.
    std::string arguments;
    std::vector<std::string> names;
    for (int i = 0; arguments.size() < 5000; ++i) {
        names.push_back(dir.File("file" + std::to_string(i) + std::string(40, 'x')));
        arguments += names.back() + " ";
    }
    PROCESS_INFORMATION pi{};
    ASSERT_EQ(StartProcess("touch", arguments.c_str(), SW_MINIMIZE, pi), 0);
    EXPECT_EQ(PollToEnd(pi), 0u);
    for (const std::string& name : names)
        EXPECT_TRUE(std::filesystem::exists(name)) << name;
}

} // namespace
