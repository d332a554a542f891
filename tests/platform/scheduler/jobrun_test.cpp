// What the runner decides and runs when cron starts it for a work item.

#include "schedfixture.h"

#include "platform/scheduler/jobrun.h"
#include "platform/scheduler/spawn.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmpx.h>

namespace {

// Only year, month, day and hour are set; value-initialisation zeroes every other field.
std::tm Day(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    return t;
}

// The account is the running user's name, so the runner's account check passes; the trigger's
// begin date comes from BaseTrigger.
WorkItemRecord Item(TASK_TRIGGER_TYPE type, int64_t logonSeen = 0) {
    WorkItemRecord item;
    item.application = "/bin/true";
    item.account = getpwuid(getuid())->pw_name;
    item.hasTrigger = true;
    item.trigger = BaseTrigger(type, 6, 30); // begins 16 December 2026
    item.logonSeen = logonSeen;
    return item;
}

// The begin date is compared as a whole date, so a later month of an earlier year is still
// BeforeBeginDate. Cron repeats a once trigger every year, so the runner refuses it in any other
// year. A logon runs only when the newest logon is strictly later than logonSeen; equal, or none
// at all (0), gives NoNewLogon.
TEST(DecideRun, CronFiresButTheRunnerKeepsDatesYearsAndLogons) {
    struct Case {
        const char* what;
        WorkItemRecord item;
        std::tm now;
        int64_t newestLogon;
        RunVerdict verdict;
    };
    const Case cases[] = {
        {"weekly on its begin date",
         Item(TASK_TIME_TRIGGER_WEEKLY),
         Day(2026, 12, 16),
         0,
         RunVerdict::Run},
        {"weekly the day before",
         Item(TASK_TIME_TRIGGER_WEEKLY),
         Day(2026, 12, 15),
         0,
         RunVerdict::BeforeBeginDate},
        {"weekly a year before",
         Item(TASK_TIME_TRIGGER_WEEKLY),
         Day(2025, 12, 30),
         0,
         RunVerdict::BeforeBeginDate},
        {"weekly years later", Item(TASK_TIME_TRIGGER_WEEKLY), Day(2030, 1, 1), 0, RunVerdict::Run},
        {"monthly a month before",
         Item(TASK_TIME_TRIGGER_MONTHLYDATE),
         Day(2026, 11, 16),
         0,
         RunVerdict::BeforeBeginDate},
        {"once on its date", Item(TASK_TIME_TRIGGER_ONCE), Day(2026, 12, 16), 0, RunVerdict::Run},
        {"once a year later",
         Item(TASK_TIME_TRIGGER_ONCE),
         Day(2027, 12, 16),
         0,
         RunVerdict::OtherYear},
        {"startup before its date",
         Item(TASK_EVENT_TRIGGER_AT_SYSTEMSTART),
         Day(2026, 1, 1),
         0,
         RunVerdict::BeforeBeginDate},
        {"startup after its date",
         Item(TASK_EVENT_TRIGGER_AT_SYSTEMSTART),
         Day(2027, 1, 1),
         0,
         RunVerdict::Run},
        {"logon, a new one",
         Item(TASK_EVENT_TRIGGER_AT_LOGON, 1000),
         Day(2026, 12, 16),
         1001,
         RunVerdict::Run},
        {"logon, none since",
         Item(TASK_EVENT_TRIGGER_AT_LOGON, 1000),
         Day(2026, 12, 16),
         1000,
         RunVerdict::NoNewLogon},
        {"logon, none at all",
         Item(TASK_EVENT_TRIGGER_AT_LOGON, 1000),
         Day(2026, 12, 16),
         0,
         RunVerdict::NoNewLogon},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideRun(c.item, c.now, c.newestLogon), c.verdict) << c.what;
    // Without a trigger the verdict is NoTrigger, even on a date past the begin date.
    WorkItemRecord untriggered = Item(TASK_TIME_TRIGGER_WEEKLY);
    untriggered.hasTrigger = false;
    EXPECT_EQ(DecideRun(untriggered, Day(2027, 1, 1), 0), RunVerdict::NoTrigger);
}

// Writes one raw utmpx record in the binary layout NewestLogon reads; entry{} zeroes every field
// except type, user and seconds.
void AddLogin(FILE* file, short type, const char* user, int64_t when) {
    utmpx entry{};
    entry.ut_type = type;
    std::strncpy(entry.ut_user, user, sizeof entry.ut_user);
    entry.ut_tv.tv_sec = static_cast<decltype(entry.ut_tv.tv_sec)>(when);
    std::fwrite(&entry, sizeof entry, 1, file);
}

// The answer is the largest time, not the last record: DEAD_PROCESS entries are skipped, whatever
// their time, and the user must match exactly, so a name with this one as a prefix does not count.
// An unknown account or a missing file gives 0.
TEST(NewestLogon, TakesTheAccountsNewestSession) {
    TempDir scratch("kv-utmp-");
    const std::string dir = scratch.Path();
    const std::string records = dir + "/utmp";
    FILE* file = std::fopen(records.c_str(), "wb");
    ASSERT_TRUE(file);
    AddLogin(file, USER_PROCESS, "alice", 1000);
    AddLogin(file, USER_PROCESS, "alice", 3000);
    AddLogin(file, USER_PROCESS, "alice", 2000);
    AddLogin(file, DEAD_PROCESS, "alice", 9000);
    AddLogin(file, USER_PROCESS, "alicea", 8000);
    AddLogin(file, USER_PROCESS, "bob", 7000);
    std::fclose(file);
    EXPECT_EQ(NewestLogon(records, "alice"), 3000);
    EXPECT_EQ(NewestLogon(records, "bob"), 7000);
    EXPECT_EQ(NewestLogon(records, "carol"), 0);
    EXPECT_EQ(NewestLogon(dir + "/missing", "alice"), 0);
}

// With an interpreter, the command is the interpreter, "/c" and the application as three separate
// arguments, so spaces in the paths need no quoting.
TEST(WorkItemCommand, BatchFilesGoThroughTheInterpreter) {
    WorkItemRecord item = Item(TASK_TIME_TRIGGER_WEEKLY);
    item.application = "/opt/my dir/agent.bat";
    item.interpreter = "/opt/my dir/cmd";
    EXPECT_EQ(WorkItemCommand(item),
              (std::vector<std::string>{"/opt/my dir/cmd", "/c", "/opt/my dir/agent.bat"}));
    item.interpreter.clear();
    item.application = "/usr/bin/touch";
    item.parameters = "\"a b\" c";
    // Without an interpreter, the parameters are split on blanks, with double quotes grouping: "a
    // b" stays one argument.
    EXPECT_EQ(WorkItemCommand(item), (std::vector<std::string>{"/usr/bin/touch", "a b", "c"}));
}

// The runner program itself, on a work item whose interpreter reports how
// it was started.
class Runner : public testing::Test {
  protected:
    // The fake interpreter writes its first two arguments, $COMSPEC and its working directory into
    // ran.txt. The relative path puts the file in the working directory only if the runner changed
    // into it.
    void SetUp() override {
        dir = scratch.Path();
        WriteWholeFile(dir + "/cmd", "#!/bin/sh\necho \"$1 $2|$COMSPEC|$(pwd)\" > ran.txt\n", 0755);
        item = Item(TASK_TIME_TRIGGER_WEEKLY);
        item.application = dir + "/agent.bat";
        item.workingDirectory = dir;
        item.interpreter = dir + "/cmd";
    }
    // The item file is owned by the effective uid; -1 means the runner could not be started,
    // otherwise it is taskrun's exit status.
    int Run() {
        EXPECT_EQ(WriteWorkItemFile(dir + "/A.job", item, geteuid()), 0);
        SpawnResult r = RunProgram({std::string(KV_PROG_DIR) + "/taskrun", dir + "/A.job"}, "");
        return r.error != 0 ? -1 : r.exitStatus;
    }
    // A member, so the scratch directory lives exactly as long as the test.
    TempDir scratch{"kv-taskrun-"};
    std::string dir;
    WorkItemRecord item;
};

TEST_F(Runner, RunsTheBatchFileInItsWorkingDirectory) {
    EXPECT_EQ(Run(), 0);
    // The runner sets COMSPEC to the interpreter path and starts it in the item's working
    // directory.
    EXPECT_EQ(ReadWholeFile(dir + "/ran.txt"),
              "/c " + dir + "/agent.bat|" + dir + "/cmd|" + dir + "\n");
}

TEST_F(Runner, RunsNothingBeforeTheBeginDate) {
    // The begin year is moved far into the future; not running is no error, so the exit status
    // stays 0.
    item.trigger.wBeginYear = 2999;
    EXPECT_EQ(Run(), 0);
    EXPECT_FALSE(FileExists(dir + "/ran.txt"));
}

// The runner's own steps in a child, with private login records.
int RunInChild(const std::string& file, const std::string& loginRecords) {
    pid_t child = fork();
    if (child == 0)
        _exit(RunWorkItemFile(file, loginRecords));
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(Runner, ALogonTriggerRunsOncePerNewLogon) {
    item.trigger.TriggerType = TASK_EVENT_TRIGGER_AT_LOGON;
    // The logon at 900 is older than logonSeen 1000, so the first run does nothing.
    item.logonSeen = 1000;
    ASSERT_EQ(WriteWorkItemFile(dir + "/A.job", item, geteuid()), 0);
    const std::string records = dir + "/utmp";
    FILE* file = std::fopen(records.c_str(), "wb");
    AddLogin(file, USER_PROCESS, item.account.c_str(), 900);
    std::fclose(file);
    EXPECT_EQ(RunInChild(dir + "/A.job", records), 0);
    EXPECT_FALSE(FileExists(dir + "/ran.txt")) << "a logon from before the save";

    file = std::fopen(records.c_str(), "ab");
    AddLogin(file, USER_PROCESS, item.account.c_str(), 2000);
    std::fclose(file);
    // The appended logon at 2000 is newer, so the item runs and the file records 2000 as seen.
    EXPECT_EQ(RunInChild(dir + "/A.job", records), 0);
    EXPECT_TRUE(FileExists(dir + "/ran.txt"));
    WorkItemRecord after;
    ASSERT_TRUE(ReadWorkItemFile(dir + "/A.job", &after));
    EXPECT_EQ(after.logonSeen, 2000);

    std::remove((dir + "/ran.txt").c_str());
    // The newest logon still equals the recorded 2000, so nothing runs a second time.
    EXPECT_EQ(RunInChild(dir + "/A.job", records), 0);
    EXPECT_FALSE(FileExists(dir + "/ran.txt")) << "the same logon again";
}

// The logon record is written as a new whole file renamed over the item, so
// that a runner killed half way leaves the old item, never a cut one.
TEST_F(Runner, TheLogonRecordReplacesTheItemWhole) {
    item.trigger.TriggerType = TASK_EVENT_TRIGGER_AT_LOGON;
    const std::string job = dir + "/A.job";
    ASSERT_EQ(WriteWorkItemFile(job, item, geteuid()), 0);
    const std::string records = dir + "/utmp";
    FILE* file = std::fopen(records.c_str(), "wb");
    AddLogin(file, USER_PROCESS, item.account.c_str(), 2000);
    std::fclose(file);
    struct stat before, after;
    ASSERT_EQ(stat(job.c_str(), &before), 0);
    // The held descriptor keeps the old inode readable: an unchanged size shows it was not cut in
    // place, and a new inode number shows the file was replaced by rename.
    const int held = open(job.c_str(), O_RDONLY);
    EXPECT_EQ(RunInChild(job, records), 0);
    ASSERT_EQ(stat(job.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 0777, 0600u);
    struct stat old;
    ASSERT_EQ(fstat(held, &old), 0);
    EXPECT_EQ(old.st_size, before.st_size) << "the old item was cut";
    close(held);
    int entries = 0;
    DIR* listing = opendir(dir.c_str());
    while (dirent* e = readdir(listing))
        entries += e->d_name[0] != '.';
    closedir(listing);
    // Four entries shows that no temporary file from the replacement is left behind.
    EXPECT_EQ(entries, 4) << "A.job, cmd, utmp and ran.txt only";
}

TEST_F(Runner, AnItemOfAnotherAccountRunsNothing) {
    item.account = "nobody";
    // "nobody" differs from the running user, so the runner refuses with exit status 1.
    EXPECT_EQ(Run(), 1);
    EXPECT_FALSE(FileExists(dir + "/ran.txt"));
}

TEST_F(Runner, AMissingWorkingDirectoryRunsNothing) {
    item.workingDirectory = dir + "/gone";
    EXPECT_EQ(Run(), 1);
    EXPECT_FALSE(FileExists(dir + "/ran.txt"));
}

// Started by root's crontab, the runner runs nothing that another account
// could have replaced: neither the work item, which names what to run, nor
// the program it names. A sticky folder that others may write passes.
TEST_F(Runner, AsRootRunsNothingAnotherAccountCouldHaveReplaced) {
    // Skipped unless root. ThrowAwayAccount creates an account for the other-owner cases.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root: the check is root's, and it makes an account";
    ThrowAwayAccount account("kvtaskrun");
    ASSERT_TRUE(account.Made());
    const uid_t other = account.Uid();
    struct Case {
        const char* what;
        mode_t folderMode;
        uid_t itemOwner, interpreterOwner;
        mode_t interpreterMode;
        std::string refused; // what the refusal names, empty when it runs
        std::string why;
    } cases[] = {
        {"root's own", 0755, 0, 0, 0755, "", ""},
        {"a sticky folder that others may write", 01777, 0, 0, 0755, "", ""},
        {"a folder that others may write",
         0777,
         0,
         0,
         0755,
         "/tasks/A.job",
         "\"<dir>/tasks\" may be written by other accounts"},
        {"an item of another account",
         0755,
         other,
         0,
         0755,
         "/tasks/A.job",
         "\"<dir>/tasks/A.job\" belongs to another account"},
        {"an interpreter of another account",
         0755,
         0,
         other,
         0755,
         "/cmd",
         "\"<dir>/cmd\" belongs to another account"},
        {"an interpreter its group may write",
         0755,
         0,
         0,
         0775,
         "/cmd",
         "\"<dir>/cmd\" may be written by other accounts"},
    };
    item.account = "root";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove((dir + "/ran.txt").c_str());
        // mkdir fails harmlessly once the folder exists, so the chmod sets each case's mode; it
        // also sets bits that a umask would strip from mkdir.
        mkdir((dir + "/tasks").c_str(), 0755);
        chmod((dir + "/tasks").c_str(), c.folderMode);
        ASSERT_EQ(WriteWorkItemFile(dir + "/tasks/A.job", item, c.itemOwner), 0);
        // Owner and mode of the interpreter are reset on every case, so no case inherits the
        // previous one's setting.
        chown((dir + "/cmd").c_str(), c.interpreterOwner, 0);
        chmod((dir + "/cmd").c_str(), c.interpreterMode);
        SpawnResult r =
            RunProgram({std::string(KV_PROG_DIR) + "/taskrun", dir + "/tasks/A.job"}, "");
        std::string why = c.why;
        // "<dir>" is 5 characters and is replaced by the scratch path, which is known only at run
        // time.
        if (size_t at = why.find("<dir>"); at != std::string::npos)
            why.replace(at, 5, dir);
        // The runner's error output is printed when the status check fails.
        EXPECT_EQ(r.exitStatus, c.refused.empty() ? 0 : 1) << r.errors;
        EXPECT_EQ(r.errors,
                  c.refused.empty() ? ""
                                    : "taskrun: refused to run \"" + dir + c.refused +
                                          "\" as root: " + why + "\n");
        EXPECT_EQ(FileExists(dir + "/ran.txt"), c.refused.empty());
    }
}

} // namespace
