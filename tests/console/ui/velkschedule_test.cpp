// The Scheduling page applied to a private scheduler: each trigger type, the
// removal of the old work item, and both failure paths with the page changes
// after them.

#include "consolefixture.h"
#include "throwaway.h"

#include "console/ui/scheduletrigger.h"
#include "platform/scheduler/spawn.h"
#include "platform/scheduler/widetext.h"
#include "platform/scheduler/workitemfile.h"

#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// Fixture whose windows are created but not shown. The log member answers and records every
// message for the whole test.
class VelkScheduleTest : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        CreateWindows();
        w = KVConsole;
        w->Console->SetActivePageIndex(0);
    }

    // Ticks the scheduling box and picks the schedule type by its radio index.
    void Enable(int type) {
        w->CheckBoxEnableSched->SetChecked(true);
        w->RadioGroupSchedType->SetItemIndex(type);
    }

    // The page is copied into DataHandler first, and ApplySchedule then works from it. The result
    // is 0 on success and nonzero on failure, with -1 for an unreachable scheduler.
    int Apply() {
        w->SaveToSettings(DataHandler);
        return w->ApplySchedule();
    }

    // The name can be given so that a work item can be looked for under a name in other case.
    std::string JobPath(const std::string& name = "KorvaneUpdateTask") const {
        return schedulerRoot + "/tasks/" + name + ".job";
    }

    WorkItemRecord Job() const {
        WorkItemRecord record;
        // An unreadable item fails the test and leaves the record default-constructed.
        EXPECT_TRUE(ReadWorkItemFile(JobPath(), &record));
        return record;
    }

    TKVConsole* w = nullptr;
    MessageLog log;
};

// Each type reads its own controls: type 3 the daily time and its ticked days, type 4 the weekly
// time and the combo day, type 5 the monthly time and the day of the month.
TEST_F(VelkScheduleTest, EachTypeGivesItsTrigger) {
    w->OnceTime->SetDateTime(EncodeTime(6, 30, 0, 0));
    w->OnceDate->SetDateTime(EncodeDate(2027, 3, 5));
    w->DailyTime->SetDateTime(EncodeTime(6, 30, 0, 0));
    w->WeeklyTime->SetDateTime(EncodeTime(7, 15, 0, 0));
    w->MonthlyTime->SetDateTime(EncodeTime(23, 5, 0, 0));
    w->CheckBoxMonday->SetChecked(true);
    w->CheckBoxSunday->SetChecked(true);
    w->ComboBoxDOW->SetItemIndex(6);
    w->EditDOM->SetText("31");
    // Start-up and logon triggers carry no time, and their begin year is the current one.
    Word year, month, day;
    DecodeDate(Now(), year, month, day);
    struct {
        int type;
        TASK_TRIGGER_TYPE kind;
        int hour, minute, year;
        DWORD days;
    } cases[] = {
        {0, TASK_TIME_TRIGGER_ONCE, 6, 30, 2027, 0},
        {1, TASK_EVENT_TRIGGER_AT_SYSTEMSTART, 0, 0, year, 0},
        {2, TASK_EVENT_TRIGGER_AT_LOGON, 0, 0, year, 0},
        {3, TASK_TIME_TRIGGER_WEEKLY, 6, 30, year, 0x03},
        {4, TASK_TIME_TRIGGER_WEEKLY, 7, 15, year, 0x01},
        {5, TASK_TIME_TRIGGER_MONTHLYDATE, 23, 5, year, 1u << 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Enable(c.type);
        ASSERT_EQ(Apply(), 0);
        WorkItemRecord job = Job();
        EXPECT_EQ(job.application, fs::current_path().string() + "/agent.bat");
        EXPECT_EQ(job.workingDirectory, fs::current_path().string());
        EXPECT_EQ(job.comment, "Scheduled task created by Korvane");
        EXPECT_EQ(job.account, "root");
        EXPECT_EQ(job.trigger.TriggerType, c.kind);
        EXPECT_EQ(job.trigger.wStartHour, c.hour);
        EXPECT_EQ(job.trigger.wStartMinute, c.minute);
        EXPECT_EQ(job.trigger.wBeginYear, c.year);
        if (c.kind == TASK_TIME_TRIGGER_WEEKLY) {
            EXPECT_EQ(job.trigger.Type.Weekly.rgfDaysOfTheWeek, c.days);
        }
        if (c.kind == TASK_TIME_TRIGGER_MONTHLYDATE) {
            EXPECT_EQ(job.trigger.Type.MonthlyDate.rgfDays, c.days);
        }
    }
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(VelkScheduleTest, DisablingDeletesTheItemButNotOneNamedInOtherCase) {
    w->CheckBoxFriday->SetChecked(true);
    Enable(3);
    ASSERT_EQ(Apply(), 0);
    ASSERT_TRUE(fs::exists(JobPath()));
    w->CheckBoxEnableSched->SetChecked(false);
    // Unchecking the box also disables the type group.
    EXPECT_FALSE(w->RadioGroupSchedType->Enabled());
    EXPECT_EQ(Apply(), 0);
    EXPECT_FALSE(fs::exists(JobPath()));

    Enable(3);
    ASSERT_EQ(Apply(), 0);
    // The name match is case-sensitive, so a lower-case item is not taken for the console's own
    // and survives disabling.
    fs::rename(JobPath(), JobPath("korvaneupdatetask"));
    w->CheckBoxEnableSched->SetChecked(false);
    EXPECT_EQ(Apply(), 0);
    EXPECT_TRUE(fs::exists(JobPath("korvaneupdatetask")));
}

// Only an enabled schedule reports the unreachable scheduler. After that, the box is unchecked and
// disabled.
TEST_F(VelkScheduleTest, UnreachableSchedulerFailsWithAMessageOnlyWhenEnabled) {
    Enable(0);
    w->SaveToSettings(DataHandler);
    UseScheduler(false);
    EXPECT_EQ(w->ApplySchedule(), -1);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0],
              "Unable to access Task Scheduler\n\n" + UiTexts.SchedulerAccessDetail);
    EXPECT_EQ(log.types[0], MsgError);
    EXPECT_FALSE(w->CheckBoxEnableSched->Checked());
    EXPECT_FALSE(w->CheckBoxEnableSched->Enabled());
    EXPECT_FALSE(w->RadioGroupSchedType->Enabled());

    log.messages.clear();
    // Scheduling is now off, so the failure is silent.
    w->SaveToSettings(DataHandler); // scheduling now disabled
    EXPECT_EQ(w->ApplySchedule(), -1);
    EXPECT_TRUE(log.messages.empty());

    // Reachable again: the box comes back enabled, still unchecked.
    UseScheduler(true);
    // Once the scheduler is reachable again, the box is enabled but stays unchecked.
    EXPECT_EQ(w->ApplySchedule(), 0);
    EXPECT_TRUE(w->CheckBoxEnableSched->Enabled());
    EXPECT_FALSE(w->CheckBoxEnableSched->Checked());
}

TEST_F(VelkScheduleTest, LocalSystemRefusedTurnsThePageToAnotherAccount) {
    w->CheckBoxFriday->SetChecked(true);
    Enable(3);
    w->SaveToSettings(DataHandler);
    SchedulerConfig config = CurrentSchedulerConfig();
    // A non-root caller is used, so installing in root's crontab is refused.
    config.callerUid = 1000; // may not manage root's crontab
    SetSchedulerConfig(config);
    EXPECT_NE(w->ApplySchedule(), 0);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0], "Unable to schedule\n\n" + UiTexts.LocalSysScheduleDetail);
    EXPECT_FALSE(w->RadioButtonLocalSys->Checked());
    EXPECT_FALSE(w->RadioButtonLocalSys->Enabled());
    EXPECT_TRUE(w->RadioButtonOther->Checked());
    EXPECT_TRUE(w->EditUser->Enabled());
    // After the refusal, the page switches to another account and the Scheduling page, index 3, is
    // brought forward.
    EXPECT_EQ(w->Console->ActivePageIndex(), 3);
    EXPECT_FALSE(fs::exists(JobPath()));
}

TEST_F(VelkScheduleTest, SuppliedAccountRefusedAndAccepted) {
    Enable(4);
    w->RadioButtonOther->SetChecked(true);
    w->EditUser->SetText("no-such-user-kv");
    w->EditPassword->SetText("pw");
    // An unknown account is refused, and the page stays on the Scheduling page with that account
    // chosen.
    EXPECT_NE(Apply(), 0);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0], "Unable to schedule\n\n" + UiTexts.AccountScheduleDetail);
    EXPECT_TRUE(w->RadioButtonOther->Checked());
    EXPECT_EQ(w->Console->ActivePageIndex(), 3);

    // An account the scheduler knows is accepted.
    w->EditUser->SetText("root");
    EXPECT_EQ(Apply(), 0);
    EXPECT_EQ(Job().account, "root");
}

// The account controls follow the enable box, and the account name controls follow the choice of
// another account.
TEST_F(VelkScheduleTest, EnableControlsFollowTheBoxAndTheAccount) {
    EXPECT_FALSE(w->RadioGroupStartAs->Enabled());
    w->CheckBoxEnableSched->SetChecked(true);
    EXPECT_TRUE(w->RadioGroupStartAs->Enabled());
    EXPECT_TRUE(w->RadioButtonLocalSys->Enabled());
    EXPECT_FALSE(w->Label2->Enabled());
    w->RadioButtonOther->SetChecked(true);
    EXPECT_TRUE(w->Label2->Enabled());
    EXPECT_TRUE(w->EditPassword->Enabled());
    w->RadioGroupSchedType->SetItemIndex(2);
    EXPECT_TRUE(w->GroupBoxHourly->Visible());
    w->Console->SetActivePageIndex(3);
    EXPECT_TRUE(SaveFormAsPng(*w, PicturePath("main-scheduling-enabled")));
}

// A schedule that cannot be saved is found before anything is deleted: the
// working work item and its entry stay, and the message names the field.
TEST_F(VelkScheduleTest, AScheduleThatCannotBeSavedKeepsTheWorkingOne) {
    struct Case {
        const char* what;
        void (*change)(TKVConsole*);
        std::string message;
    };
    const Case cases[] = {
        {"a day of the month that is no number",
         [](TKVConsole* w) {
             w->RadioGroupSchedType->SetItemIndex(5);
             w->EditDOM->SetText("abc");
         },
         "The day of the month \"abc\" is not a day from 1 to 31."},
        {"day 45 of the month",
         [](TKVConsole* w) {
             w->RadioGroupSchedType->SetItemIndex(5);
             w->EditDOM->SetText("45");
         },
         "The day of the month \"45\" is not a day from 1 to 31."},
        {"a daily schedule without a day",
         [](TKVConsole* w) { w->CheckBoxFriday->SetChecked(false); },
         "No day is ticked for the daily schedule."},
        {"a weekly schedule without a day",
         [](TKVConsole* w) {
             w->RadioGroupSchedType->SetItemIndex(4);
             w->ComboBoxDOW->SetItemIndex(-1);
         },
         "No day of the week is chosen for the weekly schedule."},
        {"an account that does not exist",
         [](TKVConsole* w) {
             w->RadioButtonOther->SetChecked(true);
             w->EditUser->SetText("no-such-user-kv");
         },
         UiTexts.AccountScheduleDetail},
        // The last case: the runner stays where others may replace it.
        {"a runner that others could replace, for root",
         [](TKVConsole*) {
             // The directory of the runner is made writable by all and is not put back, so any
             // case after this one would meet the same refusal.
             const std::string runner = CurrentSchedulerConfig().runnerProgram;
             chmod(runner.substr(0, runner.rfind('/')).c_str(), 0777);
         },
         "The runner that cron starts \"" + schedulerRoot +
             "/taskrun\" could be replaced by another account: \"" + schedulerRoot +
             "\" may be written by other accounts. The scheduled job was kept."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each pass starts from a working local-system weekly schedule, whatever the previous pass
        // left.
        w->RadioButtonLocalSys->SetEnabled(true);
        w->RadioButtonLocalSys->SetChecked(true);
        w->CheckBoxFriday->SetChecked(true);
        Enable(3);
        ASSERT_EQ(Apply(), 0);
        const std::string job = ReadFile(JobPath());
        const std::string crontab = ReadFile(schedulerRoot + "/spool/root");
        // In a crontab line the fifth field is the day of the week, and 5 is Friday.
        ASSERT_NE(crontab.find(" * * 5 "), std::string::npos) << crontab;
        log.messages.clear();
        w->Console->SetActivePageIndex(0);

        // The change applies to the page only. What is installed must stay byte for byte as it
        // was.
        c.change(w);
        EXPECT_NE(Apply(), 0);
        ASSERT_EQ(log.messages.size(), 1u);
        // rfind(prefix, 0) == 0 checks only the beginning, so a message may go on after the
        // expected text.
        EXPECT_EQ(log.messages[0].rfind("Unable to schedule\n\n" + c.message, 0), 0u)
            << log.messages[0];
        EXPECT_EQ(w->Console->ActivePageIndex(), 3);
        EXPECT_EQ(ReadFile(JobPath()), job);
        EXPECT_EQ(ReadFile(schedulerRoot + "/spool/root"), crontab);
    }
}

// A new item that cannot be installed once the old one has gone: the old
// one is put back as it was, or, when even that fails, the message says that
// no job is scheduled, and "kv.txt" says the same. An old item that cannot
// be removed stays, and nothing new is tried.
TEST_F(VelkScheduleTest, AnItemThatCannotBeInstalledPutsTheOldOneBack) {
    // The script plays crontab, acting on its last argument. "-l" prints tab, or fails with
    // "cannot read" while the unreadable file exists. "-" refuses any input holding the pattern in
    // refuse, and otherwise stores it in tab. "-r" removes tab.
    const std::string tab = schedulerRoot + "/tab", refuse = schedulerRoot + "/refuse";
    const std::string unreadable = schedulerRoot + "/unreadable";
    const std::string script = schedulerRoot + "/crontab";
    WriteFile(script,
              "#!/bin/sh\nfor last; do :; done\ncase $last in\n"
              "-l) [ -f '" +
                  unreadable +
                  "' ] && { echo 'cannot read' >&2; exit 1; }\n"
                  "   [ -f '" +
                  tab + "' ] && exec cat '" + tab +
                  "'; echo 'no crontab for root' >&2; exit 1;;\n"
                  "-) input=$(cat); pattern=$(cat '" +
                  refuse +
                  "' 2>/dev/null)\n"
                  "   case $input in *\"$pattern\"*) [ -n \"$pattern\" ] && { echo refused >&2; "
                  "exit 1; };; esac\n"
                  "   printf '%s\\n' \"$input\" > '" +
                  tab +
                  "';;\n"
                  "-r) rm -f '" +
                  tab + "';;\nesac\n");
    fs::permissions(script, fs::perms::owner_all);
    SchedulerConfig config = CurrentSchedulerConfig();
    // In this test the crontab lives in tab and is read and written only through the script.
    config.spoolDir.clear();
    config.crontabProgram = script;
    SetSchedulerConfig(config);
    struct Case {
        const char* refused; // installs that hold this fail
        bool readFails;
        std::string said, detail;
        unsigned char enabled;
    } cases[] = {
        {" 7 * * 5 ", false, "refused", " The scheduled job was kept.", 1},
        {" * * 5 ", false, "refused", " No job is scheduled now.", 0},
        {"", true, "cannot read", " The scheduled job was kept.", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said + c.detail);
        fs::remove(refuse);
        fs::remove(unreadable);
        w->CheckBoxFriday->SetChecked(true);
        w->DailyTime->SetDateTime(EncodeTime(6, 30, 0, 0));
        Enable(3);
        w->ButtApplyClick(nullptr);
        ASSERT_TRUE(log.messages.empty()) << log.messages[0];
        const std::string job = ReadFile(JobPath()), crontab = ReadFile(tab);
        ASSERT_NE(crontab.find("30 6 * * 5 "), std::string::npos) << crontab;

        // An empty pattern never refuses, because the script tests it with -n.
        WriteFile(refuse, c.refused);
        if (c.readFails)
            WriteFile(unreadable, "");
        // Only the time changes, so the new line differs from the old one in its minute and hour
        // fields.
        w->DailyTime->SetDateTime(EncodeTime(7, 45, 0, 0));
        w->ButtApplyClick(nullptr);
        EXPECT_EQ(
            log.messages,
            (std::vector<std::string>{"Unable to schedule\n\n\"" + script +
                                      "\" failed with exit status 1: " + c.said + "." + c.detail}));
        EXPECT_EQ(ReadFile(JobPath()), c.enabled ? job : "");
        EXPECT_EQ(ReadFile(tab), c.enabled ? crontab : "");
        kvdatahandler stored;
        // kv.txt keeps the old hour, 6, in every case, and its enabled flag matches what is
        // actually scheduled.
        ASSERT_EQ(stored.ReadSettingsFile(InstallationKey, "kv.txt"), 0);
        EXPECT_EQ(stored.Schedule().enabled, c.enabled);
        EXPECT_EQ(stored.Schedule().hour, 6);
        log.messages.clear();
        fs::remove(unreadable);
    }
}

TEST_F(VelkScheduleTest, AProgramDirectoryThatIsNotUtf8IsRefusedAndTheOldItemStays) {
    w->CheckBoxFriday->SetChecked(true);
    Enable(3);
    ASSERT_EQ(Apply(), 0);
    const std::string job = ReadFile(JobPath());
    // The directory name ends in bytes that are not valid UTF-8.
    const std::string odd = dir + "/prog\xff\xfe";
    fs::create_directory(odd);
    const std::string saved = StartDir;
    std::strcpy(StartDir, odd.c_str());
    std::u16string wide = Utf8ToUtf16(odd);
    // The wide path is copied with its terminating zero.
    std::copy(wide.c_str(), wide.c_str() + wide.size() + 1, StartDirW);

    EXPECT_NE(Apply(), 0);
    std::strcpy(StartDir, saved.c_str());
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages[0].find("cannot be scheduled: its name must be valid UTF-8"),
              std::string::npos)
        << log.messages[0];
    // The refusal comes before the old item is touched.
    EXPECT_EQ(ReadFile(JobPath()), job);
}

// Account names are case-sensitive; only "localsys" is known in any case.
TEST_F(VelkScheduleTest, TheRunAsAccountKeepsItsCase) {
    // "hAcron" must keep its case and select another account. "LocalSys" is recognised in any
    // case, stored as "localsys", and selects local system.
    for (const char* typed : {"hAcron", "LocalSys"}) {
        StoredSchedule schedule;
        schedule.enabled = 1;
        schedule.type = 3;
        schedule.hour = 6;
        schedule.minute = 30;
        schedule.day = 16;
        schedule.month = 12;
        schedule.year = 2026;
        schedule.dayFlags[4] = 1;
        schedule.monthDay = 1;
        schedule.user = typed;
        schedule.password = "pw";
        DataHandler.SetSchedule(schedule);
        // Loading the schedule into the page and saving it back runs the account name through the
        // page's own conversion.
        w->LoadFromSettings(DataHandler);
        w->SaveToSettings(DataHandler);
        EXPECT_EQ(DataHandler.Schedule().user,
                  std::string(typed) == "hAcron" ? "hAcron" : "localsys");
        EXPECT_EQ(w->RadioButtonOther->Checked(), std::string(typed) == "hAcron");
    }
}

TEST_F(VelkScheduleTest, SchedulingOffLeavesNoTasksFolder) {
    w->CheckBoxEnableSched->SetChecked(false);
    EXPECT_EQ(Apply(), 0);
    // With scheduling off, Apply must not even create the tasks folder.
    EXPECT_FALSE(fs::exists(schedulerRoot + "/tasks"));
    w->CheckBoxFriday->SetChecked(true);
    Enable(3);
    EXPECT_EQ(Apply(), 0);
    EXPECT_TRUE(fs::exists(JobPath()));
}

// A job saved for another account, with the account made for the test and
// removed after it: it runs as that account with the job files handed to
// it, or, when the account cannot reach the program directory, Apply says
// so and the working job stays.
class OtherAccountTest : public VelkScheduleTest {
  protected:
    // The account name includes part of the pid, so concurrent runs do not collide. made ensures
    // TearDown removes only an account this test created.
    void SetUp() override {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root: creates an account to run the job as";
        VelkScheduleTest::SetUp();
        account = "kvother" + std::to_string(getpid() % 100000);
        made = AddThrowAwayAccount(account, dir);
        ASSERT_TRUE(made) << "useradd " << account;
        // Copies the account can run, where the links lead into the build.
        for (const char* program : {"cmd", "tiskel", "korvane", "taskrun"}) {
            fs::remove(file(program));
            fs::copy_file(fs::path(KV_PROG_DIR) / program, file(program));
        }
        SchedulerConfig config = CurrentSchedulerConfig();
        // Cron is made to start the copied runner, which the account can execute.
        config.runnerProgram = file("taskrun");
        SetSchedulerConfig(config);
    }
    void TearDown() override {
        if (made)
            RemoveThrowAwayAccount(account);
        VelkScheduleTest::TearDown();
    }
    // The whole Apply: settings, job files, schedule.
    void ApplyAs(const std::string& user) {
        w->CheckBoxFriday->SetChecked(true);
        Enable(3);
        if (user.empty()) {
            w->RadioButtonLocalSys->SetChecked(true);
        } else {
            w->RadioButtonOther->SetChecked(true);
            w->EditUser->SetText(user);
            w->EditPassword->SetText("unused");
        }
        w->ButtApplyClick(nullptr);
    }
    // A step as the account, in a child of its own: its exit status.
    int AsAccount(const std::function<int()>& step) {
        passwd* p = getpwnam(account.c_str());
        pid_t child = fork();
        if (child == 0) {
            alarm(60);
            if (setgroups(0, nullptr) != 0 || setgid(p->pw_gid) != 0 || setuid(p->pw_uid) != 0)
                _exit(120);
            _exit(step());
        }
        int status = 0;
        waitpid(child, &status, 0);
        // A child killed by a signal gives 128 plus the signal number.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // What cron does: the runner on the work item, as the account, in a
    // bare environment.
    int RunAsAccount() {
        const std::string runner = file("taskrun"), job = JobPath();
        return AsAccount([&] {
            char* env[] = {const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
            execle(runner.c_str(), runner.c_str(), job.c_str(), static_cast<char*>(nullptr), env);
            return 127;
        });
    }
    static struct stat StatOf(const std::string& path) {
        struct stat st {};
        // Preset to uid -1, so a missing file never reads as owned by root.
        st.st_uid = static_cast<uid_t>(-1);
        stat(path.c_str(), &st);
        return st;
    }
    static uid_t OwnerOf(const std::string& path) { return StatOf(path).st_uid; }
    std::string account;
    bool made = false;
};

TEST_F(OtherAccountTest, AnAccountThatCannotReachTheProgramDirectoryIsRefused) {
    ApplyAs("");
    ASSERT_EQ(Job().account, "root");
    const std::string job = ReadFile(JobPath());
    log.messages.clear();
    // With the program directory 0700 and owned by root, the account cannot write in it.
    chmod(dir.c_str(), 0700);

    log.responder.Then([this](TForm& form) {
        log.messages.push_back(MessageOf(form));
        EXPECT_TRUE(SaveFormAsPng(form, PicturePath("schedule-account-unreachable")));
        form.SetModalResult(mrOk);
    });
    ApplyAs(account);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0],
              "Unable to schedule\n\nThe account \"" + account + "\" cannot write in \"" + dir +
                  "\", which the job needs. The scheduled job was kept.");
    EXPECT_EQ(ReadFile(JobPath()), job);
    EXPECT_NE(ReadFile(schedulerRoot + "/spool/root").find(JobPath()), std::string::npos);
    // The job files stay root's, so nothing was handed to the account.
    EXPECT_EQ(OwnerOf(file("scriptdata")), 0u);
    EXPECT_EQ(OwnerOf(file("agent.bat")), 0u);
}

// Files the agent writes while it runs, as opposed to the job files that Apply writes.
const char* const kAgentFiles[] = {
    "kv.log", "lastop.log", "report.html", "patchlist.xml", "prods.txt"};
const char* const kJobFiles[] = {"agent.bat", "scriptdata", "handledprods.txt"};

// The layout of the README: a program directory of root's that everyone may
// write but with the sticky bit, the agent's files root's and writable by
// the account's group. The job runs as the account, which can replace
// nothing of root's and write nothing of root's but the agent's files; the
// job files are root's and its group may only read them, also after root's
// own Run Now has written them again, which runs too.
TEST_F(OtherAccountTest, TheLayoutForAnotherAccountRunsItsJobAndRootsRunNow) {
    const gid_t group = getpwnam(account.c_str())->pw_gid;
    // The sticky bit keeps others from removing or renaming root's entries in a directory everyone
    // may write.
    ASSERT_EQ(chmod(dir.c_str(), 01777), 0);
    for (const char* name : kAgentFiles) {
        WriteFile(file(name), "");
        ASSERT_EQ(chown(file(name).c_str(), 0, group), 0);
        // Root owns the agent's files, and the account's group may write them.
        chmod(file(name).c_str(), 0664);
    }
    ApplyAs(account);
    EXPECT_TRUE(log.messages.empty()) << log.messages[0];
    ASSERT_EQ(Job().account, account);
    EXPECT_EQ(RunAsAccount(), 0);
    EXPECT_NE(ReadFile(file("kv.log")).find("Exitcode"), std::string::npos);
    EXPECT_FALSE(fs::exists(file("tmp.bat")));
    const std::string d = dir;
    // As the account, none of the 5 programs may be removed or renamed, and none of the 3 job
    // files may be opened for writing, so 5 + 3 = 8.
    EXPECT_EQ(AsAccount([&d] {
                  int kept = 0;
                  for (const char* name : {"cmd", "tiskel", "korvane", "taskrun", "agent.bat"})
                      kept += unlink((d + "/" + name).c_str()) != 0 &&
                              rename((d + "/" + name).c_str(), (d + "/mine").c_str()) != 0;
                  for (const char* name : kJobFiles)
                      kept += open((d + "/" + name).c_str(), O_WRONLY) < 0;
                  return kept;
              }),
              8);

    w->BitBtnRunNow->Click();
    EXPECT_TRUE(log.messages.empty()) << log.messages[0];
    EXPECT_EQ(w->Console->ActivePageIndex(), 4);
    for (const char* name : kJobFiles) {
        const struct stat st = StatOf(file(name));
        EXPECT_EQ(st.st_uid, 0u) << name;
        EXPECT_EQ(st.st_gid, group) << name;
        // After root's Run Now writes the job files again, the account's group can still only read
        // them.
        EXPECT_EQ(st.st_mode & 070, 040u) << name;
    }
    EXPECT_EQ(RunAsAccount(), 0);
}

// A program directory the account owns runs its job, but root's own Run Now
// refuses to start what the account could have replaced.
TEST_F(OtherAccountTest, RootsRunNowRefusesADirectoryTheAccountOwns) {
    // The account now owns the program directory. It may run its own job, but root refuses to
    // start anything from there.
    ASSERT_EQ(chown(dir.c_str(), getpwnam(account.c_str())->pw_uid, static_cast<gid_t>(-1)), 0);
    ApplyAs(account);
    EXPECT_TRUE(log.messages.empty()) << log.messages[0];
    EXPECT_EQ(RunAsAccount(), 0);
    EXPECT_NE(ReadFile(file("kv.log")).find("Exitcode"), std::string::npos);

    w->BitBtnRunNow->Click();
    EXPECT_EQ(log.messages,
              (std::vector<std::string>{"Error while running agent\n\nKorvane refused to run \"" +
                                        file("cmd") + "\" as root: \"" + dir +
                                        "\" belongs to another account."}));
}

} // namespace
