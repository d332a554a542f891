#include "runner/scriptrunner.h"

#include "filesizelimit.h"
#include "platform/cmd/batchfile.h"
#include "progdir.h"
#include "runner/termination.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The runner run in a program directory, with COMSPEC as each case needs it.
class Runner : public ::testing::Test {
  protected:
    void SetUp() override { setenv("COMSPEC", dir.file("cmd").c_str(), 1); }
    // A case may set the variable in lower case; the lookup ignores case, so
    // a leftover would win over the next case's COMSPEC.
    void TearDown() override { unsetenv("comspec"); }
    DWORD Tiskel(const std::string& arguments) { return dir.run(dir.file("tiskel") + arguments); }
    ProgramDir dir;
};

TEST_F(Runner, StatusesOfItsOwn) {
    EXPECT_EQ(Tiskel(""), DWORD(RunnerNoArgument));
    EXPECT_EQ(Tiskel(" missing-scriptdata"), DWORD(RunnerCommandFileUnreadable));
    EXPECT_FALSE(dir.exists("tmp.bat"));
}

TEST_F(Runner, InterpreterThatCannotStart) {
    dir.writeScript(kHelper + " report 5");
    for (bool unset : {true, false}) {
        dir.write("tmp.bat", "stale");
        if (unset)
            unsetenv("COMSPEC");
        else
            setenv("comspec", dir.file("no-such-cmd").c_str(), 1);
        EXPECT_EQ(Tiskel(" scriptdata"), DWORD(RunnerCannotRun)) << unset;
        EXPECT_FALSE(dir.exists("tmp.bat")) << unset;
    }
}

TEST_F(Runner, StatusOfTheLastCommandInFull) {
    struct Case {
        std::string line;
        DWORD status;
    } cases[] = {
        {kHelper + " report 0", 0},
        {kHelper + " report 301", 301},
        {kHelper + " report -1", 0xFFFFFFFFu},
        {"kv-no-such-agent -pids x", kProgramNotFound},
        {"", 0}, // only "echo off"
    };
    for (const Case& c : cases) {
        dir.writeScript(c.line);
        EXPECT_EQ(Tiskel(" scriptdata ignored-argument"), c.status) << c.line;
        EXPECT_FALSE(dir.exists("tmp.bat")) << c.line;
    }
}

TEST_F(Runner, TemporaryBatchIsOwnerOnlyAndHoldsThePlainLine) {
    std::string line = kHelper + " copy seen tmp.bat";
    dir.writeScript(line);
    std::string before = dir.read("scriptdata");
    EXPECT_EQ(Tiskel(" scriptdata"), 0u);
    EXPECT_EQ(dir.read("seen"), "600\necho off\r\n" + line);
    EXPECT_EQ(dir.read("scriptdata"), before);
    EXPECT_FALSE(dir.exists("tmp.bat"));
}

// A disk that fills up while "tmp.bat" is written must not leave the plain
// command line, passwords and all, lying in the program directory.
TEST_F(Runner, FailedWriteOfTheTemporaryBatchLeavesNoPlainCommandLine) {
    dir.writeScript(kHelper + " report 0 -qh \"userid=u&password=secret\"");
    {
        FileSizeLimit limit(16);
        EXPECT_EQ(Tiskel(" scriptdata"), DWORD(RunnerCannotRun));
    }
    EXPECT_FALSE(dir.exists("tmp.bat")) << dir.read("tmp.bat");
}

TEST_F(Runner, CommandFileOfAnyLength) {
    std::string line = kHelper + " args seen";
    for (int i = 0; line.size() < 3000; ++i)
        line += " argument" + std::to_string(i);
    dir.writeScript(line);
    EXPECT_EQ(Tiskel(" scriptdata"), 0u);
    std::string expected;
    for (size_t at = line.find(" argument"); at != std::string::npos;
         at = line.find(" argument", at + 1))
        expected += line.substr(at + 1, line.find(' ', at + 1) - at - 1) + "\n";
    EXPECT_EQ(dir.read("seen"), expected);
}

// A link planted at "tmp.bat" would take the plain command line, passwords
// and all, wherever it points; a job run by root could overwrite any file.
TEST_F(Runner, TemporaryBatchIsNeverWrittenThroughALink) {
    dir.writeScript(kHelper + " copy seen tmp.bat");
    for (bool dangling : {false, true}) {
        std::string target = dir.file(dangling ? "not-there" : "victim");
        if (!dangling)
            dir.write("victim", "precious");
        ASSERT_EQ(symlink(target.c_str(), dir.file("tmp.bat").c_str()), 0);
        EXPECT_EQ(Tiskel(" scriptdata"), 0u) << dangling;
        EXPECT_EQ(dir.read("seen").substr(0, 4), "600\n") << dangling;
        EXPECT_FALSE(dir.exists("not-there")) << dangling;
        if (!dangling) {
            EXPECT_EQ(dir.read("victim"), "precious");
        }
        EXPECT_FALSE(dir.exists("tmp.bat")) << dangling;
    }
}

// A run killed outright leaves "tmp.bat"; the next runner removes it before
// anything else, also when it stops at once. A file that a live run holds
// stays: its interpreter may not have read it yet.
TEST_F(Runner, LeftoverBatchGoesFirst) {
    struct Case {
        const char* arguments;
        DWORD status;
    } cases[] = {{"", DWORD(RunnerNoArgument)},
                 {" missing-scriptdata", DWORD(RunnerCommandFileUnreadable)}};
    for (const Case& c : cases) {
        dir.write("tmp.bat", "echo off\r\nkorvane -qh \"userid=u&password=secret\"");
        EXPECT_EQ(Tiskel(c.arguments), c.status) << c.arguments;
        EXPECT_FALSE(dir.exists("tmp.bat")) << c.arguments;
    }
    dir.write("tmp.bat", "held");
    int fd = open(dir.file("tmp.bat").c_str(), O_RDONLY);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    EXPECT_EQ(Tiskel(""), DWORD(RunnerNoArgument));
    EXPECT_EQ(dir.read("tmp.bat"), "held");
    close(fd);
}

// Another live run's "tmp.bat" is neither removed nor replaced: the run
// waits until that run has ended and removed it, or ends with its own
// status once the wait is over, the other file untouched.
TEST_F(Runner, ALiveRunsBatchIsWaitedForNeverReplaced) {
    dir.writeScript(kHelper + " copy seen tmp.bat");
    dir.write("tmp.bat", "theirs");
    int fd = open(dir.file("tmp.bat").c_str(), O_RDONLY);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    setenv("KV_TISKEL_WAIT_MS", "300", 1);
    EXPECT_EQ(Tiskel(" scriptdata"), DWORD(RunnerBatchBusy));
    EXPECT_EQ(dir.read("tmp.bat"), "theirs");
    EXPECT_FALSE(dir.exists("seen"));

    unsetenv("KV_TISKEL_WAIT_MS");
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        unlink(dir.file("tmp.bat").c_str());
        close(fd);
    });
    EXPECT_EQ(Tiskel(" scriptdata"), 0u);
    other.join();
    EXPECT_EQ(dir.read("seen"), "600\necho off\r\n" + kHelper + " copy seen tmp.bat");
    EXPECT_FALSE(dir.exists("tmp.bat"));
}

// What stands at "tmp.bat" and is no run's file stays, and the run ends at
// once instead of waiting for it: a directory, a FIFO (its open must not
// wait for a writer).
TEST_F(Runner, WhatIsNoRunsFileStaysAndTheRunEnds) {
    dir.writeScript(kHelper + " copy seen tmp.bat");
    struct Case {
        const char* what;
        int (*make)(const char* path);
    } cases[] = {
        {"directory", [](const char* path) { return mkdir(path, 0700); }},
        {"fifo", [](const char* path) { return mkfifo(path, 0600); }},
    };
    // Taken for a live run's file, it would be waited for this long.
    setenv("KV_TISKEL_WAIT_MS", "10000", 1);
    for (const Case& c : cases) {
        const std::string name = dir.file("tmp.bat");
        ASSERT_EQ(c.make(name.c_str()), 0) << c.what;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Tiskel(" scriptdata"), DWORD(RunnerCannotRun)) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.what;
        EXPECT_TRUE(dir.exists("tmp.bat")) << c.what;
        EXPECT_FALSE(dir.exists("seen")) << c.what;
        ASSERT_EQ(remove(name.c_str()), 0) << c.what;
    }
    unsetenv("KV_TISKEL_WAIT_MS");
}

// Runs that each hold the name only for a moment: a run that finds the name
// taken and then gone, or taken again by the next, tries again, and none
// fails for the others' sake.
TEST(RunnerPieces, RunsThatComeAndGoAtOnceEachPlaceTheirBatch) {
    TempDir dir;
    const std::string name = dir.Path() + "/tmp.bat";
    std::atomic<int> placed{0}, failed{0};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // A lock left held makes a run give up instead of hanging the test.
    RunnerLimits limits;
    limits.busyWait = std::chrono::seconds(30);
    std::vector<std::thread> runs;
    for (int i = 0; i < 8; ++i)
        runs.emplace_back([&] {
            while (std::chrono::steady_clock::now() < until) {
                int fd = CreatePlainBatch(name.c_str(), "korvane", limits);
                if (fd < 0) {
                    ++failed;
                    continue;
                }
                ++placed;
                RemoveOwnBatch(name.c_str(), fd);
                close(fd);
            }
        });
    for (std::thread& run : runs)
        run.join();
    EXPECT_EQ(failed, 0) << placed << " placed";
    EXPECT_GT(placed, 0);
}

// Started by a parent that ignores SIGCHLD, the runner still hands on the
// status of what it ran.
TEST_F(Runner, KeepsTheStatusWhenStartedWithChildSignalIgnored) {
    dir.writeScript(kHelper + " report 301");
    EXPECT_EQ(dir.run("/bin/bash -c \"trap '' CHLD; exec " + dir.file("tiskel") + " scriptdata\""),
              301u);
    EXPECT_FALSE(dir.exists("tmp.bat"));
}

TEST(RunnerPieces, CommandFileIsReadInTextMode) {
    TempDir dir;
    dir.Write("f", "a\r\nb\rc\n");
    std::string text;
    ASSERT_TRUE(ReadCommandFile(dir.File("f").c_str(), text));
    EXPECT_EQ(text, "a\nb\rc\n");
    EXPECT_FALSE(ReadCommandFile(dir.File("none").c_str(), text));
    EXPECT_FALSE(WritePlainBatch(dir.File("no/tmp.bat").c_str(), "x"));
    EXPECT_EQ(RunAndWait("kv-no-such-interpreter", "/c tmp.bat", SW_SHOWMINIMIZED), -1);
}

} // namespace
