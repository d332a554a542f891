// The runner stopped in the middle of a slow agent run: by a signal it can
// catch (shutdown, logout, a stopped job), or killed outright.
#include "console/settings/logreaders.h"
#include "platform/win/childrun.h"
#include "progdir.h"
#include "waituntil.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

const char kJob[] = "korvane -pids handledprods.txt -qh \"userid=u&password=secret\""
                    " -du \"http://127.0.0.1:9/\" -r \"patches\" -pers 1";

// The live processes whose current directory is dir: the runner, the
// interpreter and the agent of a run there.
std::vector<pid_t> ProcessesIn(const std::string& dir) {
    std::vector<pid_t> pids;
    DIR* proc = opendir("/proc");
    while (struct dirent* e = proc ? readdir(proc) : nullptr) {
        pid_t pid = std::atoi(e->d_name);
        char cwd[4096];
        std::string link = "/proc/" + std::string(e->d_name) + "/cwd";
        ssize_t n = pid > 0 ? readlink(link.c_str(), cwd, sizeof cwd - 1) : -1;
        if (n > 0 && std::string(cwd, static_cast<size_t>(n)) == dir)
            pids.push_back(pid);
    }
    if (proc)
        closedir(proc);
    return pids;
}

class RunnerStopped : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("COMSPEC", dir.file("cmd").c_str(), 1);
        // Every step of the agent takes a second: a run lasts well over ten.
        setenv("KV_AGENT_PAUSE_MS", "1000", 1);
        unsetenv("KV_AGENT_ARGS");
        unsetenv("KV_AGENT_FAIL");
        unsetenv("KV_AGENT_EXIT");
        // The runner leaves a signal its parent ignores ignored; ours may
        // have been started that way.
        for (int sig : {SIGTERM, SIGHUP, SIGINT})
            std::signal(sig, SIG_DFL);
        dir.writeScript(kJob);
    }
    // Whatever a failed case left running here is ended by its id.
    void TearDown() override {
        for (pid_t pid : ProcessesIn(dir.path()))
            kill(pid, SIGKILL);
        WaitUntil([&] { return ProcessesIn(dir.path()).empty(); }, 10s);
    }
    // Starts the runner as "agent.bat" does and waits until the agent runs.
    void StartRun() {
        unlink(dir.file("kv.log").c_str());
        ChildStart start;
        start.commandLine = dir.file("tiskel") + " scriptdata";
        start.currentDirectory = dir.path().c_str();
        start.showMode = SW_MINIMIZE;
        ASSERT_TRUE(StartChild(start, runner));
        ASSERT_TRUE(WaitUntil([&] { return dir.exists("kv.log"); }, 30s));
        ASSERT_TRUE(dir.exists("tmp.bat"));
    }
    DWORD Stop(int sig) {
        kill(static_cast<pid_t>(runner.dwProcessId), sig);
        return WaitAndRelease(runner);
    }
    ProgramDir dir;
    PROCESS_INFORMATION runner{};
};

TEST_F(RunnerStopped, SignalGoesOnAndThePlainCommandLineGoes) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        StartRun();
        EXPECT_EQ(Stop(sig), DWORD(128 + sig)) << sig;
        EXPECT_FALSE(dir.exists("tmp.bat")) << sig;
        EXPECT_TRUE(WaitUntil([&] { return ProcessesIn(dir.path()).empty(); }, 10s))
            << sig << ": the agent runs on";
        int none = -12345;
        EXPECT_EQ(ReadExitCode(dir.file("kv.log").c_str(), &none), -12345)
            << sig << ": the agent was not stopped but finished";
        TearDown();
    }
}

// Killed outright, the runner can remove nothing: the next runner does,
// before anything else.
TEST_F(RunnerStopped, LeftoverOfAKilledRunGoesWithTheNextRunner) {
    StartRun();
    EXPECT_EQ(Stop(SIGKILL), DWORD(128 + SIGKILL));
    TearDown();
    ASSERT_TRUE(dir.exists("tmp.bat"));
    EXPECT_EQ(dir.run(dir.file("tiskel")), DWORD(1));
    EXPECT_FALSE(dir.exists("tmp.bat"));
}

} // namespace
