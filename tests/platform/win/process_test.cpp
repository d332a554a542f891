/*
 * Drives the helper child through the process layer's Windows-style calls to check statuses,
 * arguments, directories, descriptors and handle lifetimes. Child starts the helper with
 * CreateProcessA and Finish waits, reads the exit code and closes both handles, after which every
 * call on them must fail. Statuses come in full from report, as 8 bits from exit, and never from a
 * grandchild. A child whose handles are closed while it runs is reaped later, and an ignored
 * SIGCHLD makes waits fail instead of reporting success. The child gets a status pipe named in its
 * environment only, and other descriptors only when handles are inherited.
 */
#include "platform/win/process.h"

#include "files.h"
#include "platform/win/childrun.h"
#include "platform/win/lasterror.h"
#include "tempdir.h"
#include "waituntil.h"

#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const std::string kHelper = KV_CHILD_HELPER;

// Finish must be called at most once, since it closes both handles; tests that need the handles
// afterwards call the functions directly.
struct Child {
    PROCESS_INFORMATION pi{};
    bool started = false;

    explicit Child(const std::string& arguments, BOOL inherit = TRUE, const char* dir = nullptr) {
        STARTUPINFOA si{sizeof(STARTUPINFOA), STARTF_USESHOWWINDOW, SW_MINIMIZE};
        std::string line = kHelper + " " + arguments;
        started = CreateProcessA(nullptr,
                                 line.c_str(),
                                 nullptr,
                                 nullptr,
                                 inherit,
                                 NORMAL_PRIORITY_CLASS,
                                 nullptr,
                                 dir,
                                 &si,
                                 &pi);
    }
    DWORD Finish() {
        EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
        // The status starts as 0xDEADBEEF so a call that never writes it cannot pass.
        DWORD status = 0xDEADBEEF;
        EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &status));
        EXPECT_TRUE(CloseHandle(pi.hProcess));
        EXPECT_TRUE(CloseHandle(pi.hThread));
        return status;
    }
};

struct StatusCase {
    const char* arguments;
    DWORD expected;
};

// The system's own programs hand over all 32 bits; other programs give the 8
// bits Linux keeps; a record from a grandchild does not count.
const StatusCase kStatusCases[] = {
    {"report 0", 0},
    {"report 301", 301},
    {"report -1", 0xFFFFFFFFu},
    {"report 9009", 9009},
    {"exit 7", 7},
    {"exit 301", 301 & 0xFF},
    {"grandchild 5 777", 5},
};

// Each case starts a child and checks the status Finish reads: exit 301 gives 301 & 0xFF = 45, and
// the grandchild's full report of 777 is ignored in favour of its parent's own 5.
TEST(Process, ExitStatusesAcrossTheLayer) {
    for (const StatusCase& c : kStatusCases) {
        Child child(c.arguments);
        ASSERT_TRUE(child.started) << c.arguments;
        EXPECT_EQ(child.Finish(), c.expected) << c.arguments;
    }
}

// With SIGCHLD ignored the system reaps the child itself: the wait fails and
// must not report the status 0 of a success.
TEST(Process, FailedWaitIsAFailure) {
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGCHLD, &ignore, &old);
    Child waited("exit 7");
    ASSERT_TRUE(waited.started);
    EXPECT_EQ(WaitForSingleObject(waited.pi.hProcess, INFINITE), WAIT_FAILED);
    DWORD status = 0;
    EXPECT_FALSE(GetExitCodeProcess(waited.pi.hProcess, &status));
    EXPECT_EQ(WaitAndRelease(waited.pi), kWaitFailedStatus);
    // RestoreChildSignal runs while SIGCHLD is still ignored, and the next child already reports
    // 7, so this call alone lets the layer's waits work again; the old action is put back only
    // afterwards.
    RestoreChildSignal();
    Child after("exit 7");
    ASSERT_TRUE(after.started);
    EXPECT_EQ(after.Finish(), 7u);
    sigaction(SIGCHLD, &old, nullptr);
}

TEST(Process, ArgumentsArriveSplitAsTheRuntimeSplits) {
    TempDir dir;
    Child child("args " + dir.File("out") + " \"a b\" c\\\"d e\\ \"f\\\\\"");
    ASSERT_TRUE(child.started);
    EXPECT_EQ(child.Finish(), 0u);
    EXPECT_EQ(dir.Read("out"), "a b\nc\"d\ne\\\nf\\\n");
}

TEST(Process, ChildInheritsTheCurrentDirectory) {
    TempDir dir, other;
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    // The relative file here is written into dir because the child starts in the current
    // directory; the second child writes to an absolute path because it starts in other.
    Child inherits("cwd here");
    Child told("cwd " + dir.File("there"), TRUE, other.Path().c_str());
    ASSERT_TRUE(inherits.started && told.started);
    inherits.Finish();
    told.Finish();
    (void)chdir(old);
    EXPECT_EQ(dir.Read("here"), dir.Path() + "\n");
    EXPECT_EQ(dir.Read("there"), other.Path() + "\n");
}

TEST(Process, ZeroWaitOnRunningAndEndedChild) {
    Child child("sleep 1000");
    ASSERT_TRUE(child.started);
    auto t0 = std::chrono::steady_clock::now();
    // A zero timeout returns WAIT_TIMEOUT at once, and the exit code of a running child reads as
    // STILL_ACTIVE.
    EXPECT_EQ(WaitForSingleObject(child.pi.hProcess, 0), WAIT_TIMEOUT);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(100));
    DWORD status = 1;
    EXPECT_TRUE(GetExitCodeProcess(child.pi.hProcess, &status));
    EXPECT_EQ(status, STILL_ACTIVE);
    // The child sleeps for 1000 milliseconds, so a 5000 wait ends with the child, and a zero wait
    // after that reports it ended.
    EXPECT_EQ(WaitForSingleObject(child.pi.hProcess, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(child.pi.hProcess, 0), WAIT_OBJECT_0);
    EXPECT_EQ(child.Finish(), 0u);
}

TEST(Process, ReleasedHandlesAreRefused) {
    Child child("exit 0");
    ASSERT_TRUE(child.started);
    child.Finish();
    DWORD status = 17;
    // Finish already closed both handles, so each call fails and the status keeps 17.
    EXPECT_EQ(WaitForSingleObject(child.pi.hProcess, 0), WAIT_FAILED);
    EXPECT_FALSE(GetExitCodeProcess(child.pi.hProcess, &status));
    EXPECT_FALSE(CloseHandle(child.pi.hThread));
    EXPECT_EQ(status, 17u);
}

// Counts every entry, including the dot entries and the directory's own descriptor; the tests only
// compare counts, so these constant extras cancel out.
size_t OpenDescriptors() {
    size_t count = 0;
    DIR* d = opendir("/proc/self/fd");
    while (d && readdir(d))
        ++count;
    if (d)
        closedir(d);
    return count;
}

char StateOf(pid_t pid) {
    std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
    size_t end = stat.rfind(')');
    // The state letter follows the blank after the closing parenthesis of the program name, found
    // from the end because the name may contain one; a missing or short file gives '?'.
    return end == std::string::npos || end + 2 >= stat.size() ? '?' : stat[end + 2];
}

// A process goes with its last handle once it has ended; one let go while it
// runs is reaped once it has ended, and one whose handles are never closed
// goes with the program (LeakSanitizer sees it).
TEST(Process, ClosedHandlesLetTheProcessGo) {
    size_t before = OpenDescriptors();
    Child ended("exit 0");
    ASSERT_TRUE(ended.started);
    EXPECT_EQ(ended.Finish(), 0u);
    EXPECT_EQ(OpenDescriptors(), before);

    Child running("sleep 200");
    ASSERT_TRUE(running.started);
    auto pid = static_cast<pid_t>(running.pi.dwProcessId);
    EXPECT_TRUE(CloseHandle(running.pi.hProcess));
    EXPECT_TRUE(CloseHandle(running.pi.hThread));
    // A signal of 0 only checks that the process still exists, here after both handles were
    // closed.
    EXPECT_EQ(kill(pid, 0), 0) << "it runs on";
    ASSERT_TRUE(WaitUntil([pid] { return StateOf(pid) == 'Z'; },
                          std::chrono::seconds(20),
                          std::chrono::milliseconds(5)))
        << "state " << StateOf(pid);
    // Starting and finishing another child reaps the zombie left by the released one, so it is
    // gone afterwards and no descriptor is left over.
    Child next("exit 0");
    ASSERT_TRUE(next.started);
    next.Finish();
    EXPECT_EQ(kill(pid, 0), -1) << "still a zombie";
    EXPECT_EQ(OpenDescriptors(), before);

    Child leftOpen("exit 0");
    ASSERT_TRUE(leftOpen.started);
    EXPECT_EQ(WaitForSingleObject(leftOpen.pi.hProcess, INFINITE), WAIT_OBJECT_0);
}

TEST(Process, ProgramNotFound) {
    STARTUPINFOA si{sizeof(STARTUPINFOA), 0, 0};
    PROCESS_INFORMATION pi{};
    char line[] = "kv-no-such-program arg";
    EXPECT_FALSE(
        CreateProcessA(nullptr, line, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(
        CreateProcessA(nullptr, "", nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi));
}

TEST(Process, HandleInheritanceDecidesTheChildsDescriptors) {
    TempDir dir;
    int fd = open("/dev/null", O_RDONLY); // inheritable, like an open handle
    ASSERT_GE(fd, 0);
    Child with("fds " + dir.File("with"), TRUE);
    Child without("fds " + dir.File("without"), FALSE);
    ASSERT_TRUE(with.started && without.started);
    with.Finish();
    EXPECT_EQ(without.Finish(), 0u);
    close(fd);
    std::string mine = std::to_string(fd) + " ";
    // The blank added in front lets " 3 " match only a whole descriptor number, never one that
    // merely ends in the same digits.
    EXPECT_NE((" " + dir.Read("with")).find(" " + mine), std::string::npos);
    EXPECT_EQ((" " + dir.Read("without")).find(" " + mine), std::string::npos);
    EXPECT_EQ(dir.Read("without"), "3 \n"); // only the status pipe is left
}

TEST(Process, StatusPipeIsNamedInTheChildOnly) {
    TempDir dir;
    unsetenv("KV_STATUS_FD");
    // The helper writes the variable as the child sees it, which must differ from the unset marker
    // while the parent's own environment still lacks it.
    Child child("env " + dir.File("out") + " KV_STATUS_FD");
    ASSERT_TRUE(child.started);
    child.Finish();
    EXPECT_NE(dir.Read("out"), "(unset)\n");
    EXPECT_EQ(getenv("KV_STATUS_FD"), nullptr);
}

} // namespace
