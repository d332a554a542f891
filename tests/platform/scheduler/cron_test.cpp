// A work item carried out by the real cron daemon: due in the next minute, it
// runs a batch file through the system's command interpreter in its working
// directory. The entry goes into the crontab of a throw-away account that the
// test creates and removes, never into a crontab that was there before.

#include "console/settings/taskscheduler.h"

#include "schedfixture.h"
#include "waituntil.h"

#include "platform/scheduler/spawn.h"
#include "platform/scheduler/widetext.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kCronDaemon[] = "/usr/sbin/cron";

bool Succeeds(const std::vector<std::string>& args, std::string* output = nullptr) {
    SpawnResult r = RunProgram(args, "");
    if (output)
        *output = r.output + r.errors;
    return r.error == 0 && r.exitStatus == 0;
}

void CopyProgram(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream(to, std::ios::binary) << in.rdbuf();
    chmod(to.c_str(), 0755);
}

// The trigger of a one-time run at the next minute that cron will still see
// coming: a crontab installed late in a minute may miss that boundary.
TASK_TRIGGER NextMinute() {
    std::time_t at = std::time(nullptr);
    std::tm now{};
    localtime_r(&at, &now);
    at += (now.tm_sec < 45 ? 60 : 120) - now.tm_sec;
    std::tm due{};
    localtime_r(&at, &due);
    TASK_TRIGGER t = BaseTrigger(
        TASK_TIME_TRIGGER_ONCE, static_cast<WORD>(due.tm_hour), static_cast<WORD>(due.tm_min));
    t.wBeginYear = static_cast<WORD>(due.tm_year + 1900);
    t.wBeginMonth = static_cast<WORD>(due.tm_mon + 1);
    t.wBeginDay = static_cast<WORD>(due.tm_mday);
    return t;
}

class RealCron : public testing::Test {
  protected:
    void SetUp() override {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root: creates an account and starts cron";
        const std::string cmd = std::string(KV_PROG_DIR) + "/cmd";
        if (access(cmd.c_str(), X_OK) != 0 || access(kCronDaemon, X_OK) != 0)
            GTEST_SKIP() << "needs the command interpreter and the cron daemon";
        scratch = std::make_unique<TempDir>("kv-cron-");
        root = scratch->Path();
        chmod(root.c_str(), 0755);
        // A program directory whose name needs quoting and "%" escaping.
        prog = root + "/prog dir 100%'s";
        mkdir(prog.c_str(), 0755);
        CopyProgram(cmd, prog + "/cmd");
        CopyProgram(std::string(KV_PROG_DIR) + "/taskrun", prog + "/taskrun");
        WriteWholeFile(prog + "/agent.bat", "@echo off\r\ntouch made-by-cron.txt\r\n");
        account = "kvcron" + std::to_string(getpid() % 100000);
        ASSERT_TRUE(AddThrowAwayAccount(account, root));
        accountMade = true;
        chown(prog.c_str(), getpwnam(account.c_str())->pw_uid, static_cast<gid_t>(-1));
        SchedulerConfig config = DefaultSchedulerConfig();
        config.folder = root + "/tasks";
        config.runnerProgram = prog + "/taskrun";
        config.callerUid = 0;
        SetSchedulerConfig(config);
        setenv("COMSPEC", (prog + "/cmd").c_str(), 1);
    }
    void TearDown() override {
        if (accountMade)
            RemoveThrowAwayAccount(account);
        scratch.reset();
        SetSchedulerConfig(DefaultSchedulerConfig());
    }
    std::unique_ptr<TempDir> scratch;
    std::string root, prog, account;
    bool accountMade = false;
};

// The probe starts cron when it is not running, and leaves it running, as
// the console does: other tests may be using it by then.
TEST_F(RealCron, ADueWorkItemRunsItsBatchFileInItsWorkingDirectory) {
    ASSERT_EQ(StartSchedulerService(), 0);
    ASSERT_EQ(SchedulerInit(), S_OK);
    const std::u16string command = Utf8ToUtf16(prog + "/agent.bat");
    const std::u16string workdir = Utf8ToUtf16(prog);
    const std::u16string user = Utf8ToUtf16(account);
    ASSERT_EQ(CreateWorkItem(u"KorvaneUpdateTask",
                             NextMinute(),
                             command.c_str(),
                             workdir.c_str(),
                             1,
                             user.c_str(),
                             u"unused"),
              S_OK);
    std::string crontab;
    Succeeds({"/usr/bin/crontab", "-u", account, "-l"}, &crontab);

    const std::string made = prog + "/made-by-cron.txt";
    EXPECT_TRUE(WaitUntil(
        [&] { return FileExists(made); }, std::chrono::seconds(90), std::chrono::milliseconds(250)))
        << "crontab of " << account << ":\n"
        << crontab;

    EXPECT_EQ(DeleteWorkItem(u"KorvaneUpdateTask"), S_OK);
    SchedulerRelease();
    std::string after;
    EXPECT_FALSE(Succeeds({"/usr/bin/crontab", "-u", account, "-l"}, &after));
    EXPECT_NE(after.find("no crontab for"), std::string::npos) << after;
}

// Every awkward character a path can hold, in the program directory (runner,
// interpreter, batch file, working directory) and in the work-item folder,
// as a HOME of that name would give it: cron must run each item with its
// path exactly as it is.
TEST_F(RealCron, AwkwardPathsRunExactlyAsTheyAre) {
    ASSERT_EQ(StartSchedulerService(), 0);
    const char* const names[] = {
        "per 100% cent",
        "escaped \\% percent",
        "back\\slash \\\\ twice",
        "it's quoted",
        "say \"hi\"",
        "  blanks  around  ",
        "pr\u00f8ve \u65e5\u672c",
        "all %\\%'\" mixed",
    };
    const TASK_TRIGGER due = NextMinute();
    std::vector<std::string> dirs;
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
        const std::string dir = root + "/" + names[i];
        dirs.push_back(dir);
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0) << dir;
        CopyProgram(std::string(KV_PROG_DIR) + "/cmd", dir + "/cmd");
        CopyProgram(std::string(KV_PROG_DIR) + "/taskrun", dir + "/taskrun");
        WriteWholeFile(dir + "/agent.bat", "@echo off\r\ntouch made-by-cron.txt\r\n");
        chown(dir.c_str(), getpwnam(account.c_str())->pw_uid, static_cast<gid_t>(-1));
        SchedulerConfig config = DefaultSchedulerConfig();
        config.folder = dir + "/home/.korvane/tasks";
        config.runnerProgram = dir + "/taskrun";
        config.callerUid = 0;
        setenv("COMSPEC", (dir + "/cmd").c_str(), 1);
        PrivateScheduler unused; // only for its Open(); its spool is not used
        unused.config = config;
        ITaskScheduler* scheduler = unused.Open();
        ASSERT_TRUE(scheduler) << dir;
        ItemSpec spec;
        spec.application = Utf8ToUtf16(dir + "/agent.bat");
        spec.workingDirectory = Utf8ToUtf16(dir);
        const std::u16string user = Utf8ToUtf16(account);
        spec.account = user.c_str();
        spec.trigger = due;
        EXPECT_EQ(SaveItem(scheduler, u"KorvaneUpdateTask", spec), S_OK) << dir;
        scheduler->Release();
    }
    std::string crontab;
    Succeeds({"/usr/bin/crontab", "-u", account, "-l"}, &crontab);
    auto allMade = [&dirs] {
        for (const std::string& dir : dirs)
            if (!FileExists(dir + "/made-by-cron.txt"))
                return false;
        return true;
    };
    WaitUntil(allMade, std::chrono::seconds(90), std::chrono::milliseconds(250));
    for (const std::string& dir : dirs)
        EXPECT_TRUE(FileExists(dir + "/made-by-cron.txt")) << dir << " in\n" << crontab;
}

} // namespace
