// Apply through the console's own path with the real crontab program, run by
// an account of its own (made for the test and removed with its crontab): a
// valid change that cannot be saved keeps the working daily job, its crontab
// entry and what "kv.txt" says of the schedule, and the message names the
// real cause. The outer test, as root, runs this binary again as the account
// with only the inner test.

#include "consolefixture.h"
#include "throwaway.h"

#include "platform/scheduler/spawn.h"

#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// Set only in the re-executed child. Without it the fixture skips, so a normal run never applies
// as the current user.
const char kInnerRun[] = "KV_APPLY_INNER_RUN";

// Reads the current account's crontab. If crontab -l fails, for example for an account with no
// crontab yet, the result is empty text.
std::string Crontab() {
    SpawnResult r = RunProgram({"/usr/bin/crontab", "-l"}, "");
    return r.exitStatus == 0 ? r.output : "";
}

// Reads the schedule back from the saved settings file, so the checks see what was written to disk
// rather than what the form shows.
StoredSchedule ScheduleInSettingsFile() {
    kvdatahandler stored;
    EXPECT_EQ(stored.ReadSettingsFile(InstallationKey, "kv.txt"), 0);
    return stored.Schedule();
}

class ApplyAsAccount : public ConsoleTest {
  protected:
    void SetUp() override {
        if (std::getenv(kInnerRun) == nullptr)
            GTEST_SKIP() << "runs as the account that ApplyKeepsTheSchedule makes";
        // Set only after the skip, so TearDown runs the base teardown only when the base SetUp
        // ran.
        inner = true;
        ConsoleTest::SetUp();
        SchedulerConfig config = CurrentSchedulerConfig();
        // Clears the scheduler's spool folder and sets the caller to this process's effective uid,
        // before any windows exist.
        config.spoolDir.clear();
        config.callerUid = geteuid();
        SetSchedulerConfig(config);
        CreateWindows();
        w = KVConsole;
        user = getpwuid(geteuid())->pw_name;
    }
    void TearDown() override {
        if (inner)
            ConsoleTest::TearDown();
    }
    // Fills in the schedule page: enabled, type 3, Friday ticked, the given time and this account
    // as the other user, then presses Apply. Friday shows up as day 5 in the crontab line.
    void ApplyDailyAt(int hour, int minute) {
        w->CheckBoxEnableSched->SetChecked(true);
        w->RadioGroupSchedType->SetItemIndex(3);
        w->CheckBoxFriday->SetChecked(true);
        w->DailyTime->SetDateTime(EncodeTime(hour, minute, 0, 0));
        w->RadioButtonOther->SetChecked(true);
        w->EditUser->SetText(user);
        w->ButtApplyClick(nullptr);
    }
    std::string JobPath() const {
        return CurrentSchedulerConfig().folder + "/KorvaneUpdateTask.job";
    }

    bool inner = false;
    TKVConsole* w = nullptr;
    std::string user;
};

// The DISABLED_ prefix keeps normal runs away from this test; only the child started with
// --gtest_also_run_disabled_tests runs it.
TEST_F(ApplyAsAccount, DISABLED_AChangeThatCannotBeSavedKeepsTheWorkingJob) {
    const SchedulerConfig config = CurrentSchedulerConfig();
    const std::string runner = config.runnerProgram;
    // Each case pairs a way to break one thing with its repair and the exact cause the message
    // must name.
    struct Case {
        const char* what;
        std::function<void()> spoil, mend;
        std::string cause;
    } cases[] = {
        {"COMSPEC empty",
         [] { SetComSpec(""); },
         [this] { SetComSpec(file("cmd")); },
         "COMSPEC is not set: the job's batch file has no command interpreter."},
        {"taskrun missing",
         [&] { fs::rename(runner, runner + ".away"); },
         [&] { fs::rename(runner + ".away", runner); },
         "\"" + runner +
             "\", which cron starts for the job, cannot be run: No such file or "
             "directory."},
        {"a read-only tasks folder",
         [&] { chmod(config.folder.c_str(), 0555); },
         [&] { chmod(config.folder.c_str(), 0755); },
         "The folder of the work items \"" + config.folder +
             "\" cannot be written: Permission denied."},
    };
    MessageLog log;
    // This first apply must succeed. It sets the baseline job file, crontab and saved schedule
    // that every failing case must leave unchanged.
    ApplyDailyAt(6, 30);
    ASSERT_TRUE(log.messages.empty()) << log.messages[0];
    const std::string job = ReadFile(JobPath());
    const std::string crontab = Crontab();
    // Crontab fields are minute, hour, day, month and weekday, so 6:30 on Friday reads "30 6 * *
    // 5".
    ASSERT_NE(crontab.find("30 6 * * 5 "), std::string::npos) << crontab;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.messages.clear();
        // Breaks one thing, tries 7:45, then repairs it before checking, so the next case starts
        // from a working setup.
        c.spoil();
        ApplyDailyAt(7, 45);
        c.mend();
        EXPECT_EQ(log.messages,
                  (std::vector<std::string>{"Unable to schedule\n\n" + c.cause +
                                            " The scheduled job was kept."}));
        EXPECT_EQ(ReadFile(JobPath()), job);
        EXPECT_EQ(Crontab(), crontab);
        const StoredSchedule stored = ScheduleInSettingsFile();
        EXPECT_EQ(stored.enabled, 1);
        // Compared as minutes since midnight, 6*60+30 = 390, so hour and minute are checked
        // together.
        EXPECT_EQ(stored.hour * 60 + stored.minute, 6 * 60 + 30);
    }
    log.messages.clear();
    // With everything repaired, the same change must go through and the saved hour becomes 7.
    ApplyDailyAt(7, 45);
    EXPECT_TRUE(log.messages.empty()) << log.messages[0];
    EXPECT_NE(Crontab().find("45 7 * * 5 "), std::string::npos) << Crontab();
    EXPECT_EQ(ScheduleInSettingsFile().hour, 7);
}

// The inner test as a throw-away account, whose crontab crontab(1) edits.
TEST(ApplyKeepsTheSchedule, ForAnAccountWithTheRealCrontab) {
    // Root is needed to create the account and switch to it.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root: makes the account the console runs as";
    if (access("/usr/bin/crontab", X_OK) != 0)
        GTEST_SKIP() << "needs the crontab program";
    TempDir scratch("kv-apply-");
    // Mode 0777, so the throw-away account can write its output file and runtime folder there.
    chmod(scratch.Path().c_str(), 0777);
    ThrowAwayAccount account("kvapply", scratch.Path());
    ASSERT_TRUE(account.Made());
    const std::string output = scratch.File("output");
    pid_t child = fork();
    if (child == 0) {
        // The default SIGALRM action ends a child that hangs for more than 120 seconds.
        alarm(120);
        // Groups are dropped first, then the gid, then the uid, because once setuid gives up root
        // the others can no longer be changed. Any failure exits with 120.
        if (setgroups(0, nullptr) != 0 || setgid(account.Gid()) != 0 ||
            setuid(account.Uid()) != 0 || !freopen(output.c_str(), "w", stdout))
            _exit(120);
        // Stderr goes to the same file, so the parent can print everything the child said.
        dup2(fileno(stdout), 2);
        setenv(kInnerRun, "1", 1);
        setenv("HOME", scratch.Path().c_str(), 1);
        // Qt's runtime folder, which would otherwise stay behind in /tmp.
        const std::string runtime = scratch.File("runtime");
        mkdir(runtime.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        // Re-runs this same binary through /proc/self/exe with a filter that picks only the
        // disabled inner test. Exit status 127 means exec itself failed.
        execl("/proc/self/exe",
              "velkapply",
              "--gtest_filter=ApplyAsAccount.DISABLED_*",
              "--gtest_also_run_disabled_tests",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const std::string said = ReadFile(output);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
    // The exit status alone is not enough: a filter matching no test would also exit 0. Exactly
    // one passed test must be reported.
    EXPECT_NE(said.find("[  PASSED  ] 1 test"), std::string::npos) << said;
}

} // namespace
