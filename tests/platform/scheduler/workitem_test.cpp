// The scheduler's work items through its interfaces, against a private folder
// and a private crontab spool.

#include "schedfixture.h"

#include "platform/scheduler/failure.h"
#include "platform/scheduler/widetext.h"

#include <chrono>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr HRESULT kFileNotFound = static_cast<HRESULT>(0x80070002u);
constexpr HRESULT kFileExists = static_cast<HRESULT>(0x80070050u);
constexpr HRESULT kUnknownAccount = static_cast<HRESULT>(0x80070534u);

// An unknown name maps to uid 0, the same value as root.
uid_t UidOf(const char* user) {
    passwd* p = getpwnam(user);
    return p ? p->pw_uid : 0;
}

class WorkItemTest : public testing::Test {
  protected:
    // The application is a batch file, so a save needs an interpreter found through COMSPEC. The
    // Monday and Sunday trigger at 6:30 gives the fields "30 6 * * 0,1".
    void SetUp() override {
        setenv("COMSPEC", "/opt/korvane/cmd", 1);
        spec.trigger = WeeklyTrigger(TASK_MONDAY | TASK_SUNDAY, 6, 30);
    }
    // Tests that release the scheduler themselves set it to null, so it is not released twice.
    void TearDown() override {
        if (scheduler)
            scheduler->Release();
    }
    ITaskScheduler* Open() {
        scheduler = env.Open();
        return scheduler;
    }
    PrivateScheduler env;
    ITaskScheduler* scheduler = nullptr;
    ItemSpec spec;
};

// The item file has mode 0600 and key=value lines ending in CRLF. An empty account is stored as
// root for a root caller, and the interpreter is stored as resolved. "assword" matches both
// spellings, so no password text may appear.
TEST_F(WorkItemTest, SaveWritesTheItemAndItsCronEntry) {
    ASSERT_TRUE(Open());
    ASSERT_EQ(SaveItem(scheduler, u"KorvaneUpdateTask", spec), S_OK);

    const std::string job = env.JobFile("KorvaneUpdateTask");
    struct stat st;
    ASSERT_EQ(stat(job.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string text = ReadWholeFile(job);
    EXPECT_NE(text.find("Application=/opt/korvane/agent.bat\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("WorkingDirectory=/opt/korvane\r\n"), std::string::npos);
    EXPECT_NE(text.find("Account=root\r\n"), std::string::npos);
    EXPECT_NE(text.find("Interpreter=/opt/korvane/cmd\r\n"), std::string::npos);
    EXPECT_EQ(text.find("assword"), std::string::npos);

    // The root spool gets the marker line, then the entry with the runner and the item path both
    // quoted.
    EXPECT_EQ(ReadWholeFile(env.SpoolFile("root")),
              "# Korvane work item: " + job + "\n30 6 * * 0,1 '" + env.config.runnerProgram +
                  "' '" + job + "' >/dev/null 2>&1\n");
    EXPECT_EQ(EnumeratedNames(scheduler), "KorvaneUpdateTask.job");
}

TEST_F(WorkItemTest, DeleteRemovesItemAndEntryAndKeepsOtherLines) {
    // Lines already in the account's crontab must survive two saves and two deletes byte for byte.
    const std::string own = "MAILTO=\"\"\n# nightly\n0 3 * * * /usr/bin/true\n";
    WriteWholeFile(env.SpoolFile("root"), own, 0600);
    ASSERT_TRUE(Open());
    ASSERT_EQ(SaveItem(scheduler, u"KorvaneUpdateTask", spec), S_OK);
    ASSERT_EQ(SaveItem(scheduler, u"Other", spec), S_OK);

    EXPECT_EQ(scheduler->Delete(u"KorvaneUpdateTask"), S_OK);
    EXPECT_FALSE(FileExists(env.JobFile("KorvaneUpdateTask")));
    EXPECT_EQ(EnumeratedNames(scheduler), "Other.job");
    EXPECT_EQ(scheduler->Delete(u"Other"), S_OK);
    EXPECT_EQ(ReadWholeFile(env.SpoolFile("root")), own);
    // The second delete of the same name finds no file.
    EXPECT_EQ(scheduler->Delete(u"Other"), kFileNotFound);
}

TEST_F(WorkItemTest, AnAccountWithoutCrontabIsLeftWithoutOne) {
    ASSERT_TRUE(Open());
    ASSERT_EQ(SaveItem(scheduler, u"KorvaneUpdateTask", spec), S_OK);
    ASSERT_TRUE(FileExists(env.SpoolFile("root")));
    EXPECT_EQ(scheduler->Delete(u"KorvaneUpdateTask"), S_OK);
    // A spool file that held only this item's lines is removed, not left empty.
    EXPECT_FALSE(FileExists(env.SpoolFile("root")));
}

TEST_F(WorkItemTest, AccountsDecideWhoseCrontabAndWhoMayManageIt) {
    struct Case {
        const char16_t* account;
        const char* caller;
        HRESULT result;
    };
    // An empty name is treated like root: a root caller may set it or any existing account, while
    // a non-root caller may set only its own name. An unknown name makes root's call fail with
    // kUnknownAccount.
    const Case cases[] = {
        {u"", "root", S_OK},
        {u"nobody", "root", S_OK},
        {u"nobody", "nobody", S_OK},
        {u"", "nobody", E_ACCESSDENIED},
        {u"root", "nobody", E_ACCESSDENIED},
        {u"no-such-kv-user", "root", kUnknownAccount},
    };
    for (const Case& c : cases) {
        env.config.callerUid = UidOf(c.caller);
        // A new Open for each row, because the caller uid is read from the config when a scheduler
        // is opened.
        ITaskScheduler* s = env.Open();
        ASSERT_TRUE(s);
        ITask* task = nullptr;
        ASSERT_EQ(s->NewWorkItem(u"A", CLSID_CTask, IID_ITask, reinterpret_cast<IUnknown**>(&task)),
                  S_OK);
        EXPECT_EQ(task->SetAccountInformation(c.account, u"any password"), c.result)
            << Utf16ToUtf8(c.account) << " by " << c.caller;
        task->Release();
        s->Release();
    }
}

TEST_F(WorkItemTest, ANamedAccountGetsTheEntryAndOwnsItsItem) {
    ASSERT_TRUE(Open());
    spec.account = u"nobody";
    ASSERT_EQ(SaveItem(scheduler, u"KorvaneUpdateTask", spec), S_OK);
    // The entry goes into the named account's spool, not root's, and that account owns the item
    // file.
    EXPECT_FALSE(FileExists(env.SpoolFile("root")));
    EXPECT_NE(ReadWholeFile(env.SpoolFile("nobody")).find("30 6 * * 0,1 "), std::string::npos);
    struct stat st;
    ASSERT_EQ(stat(env.JobFile("KorvaneUpdateTask").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, UidOf("nobody"));
    EXPECT_EQ(scheduler->Delete(u"KorvaneUpdateTask"), S_OK);
    EXPECT_FALSE(FileExists(env.SpoolFile("nobody")));
}

TEST_F(WorkItemTest, RootMayDeleteTheItemOfAnAccountThatIsGone) {
    ASSERT_TRUE(Open());
    spec.account = u"nobody";
    ASSERT_EQ(SaveItem(scheduler, u"KorvaneUpdateTask", spec), S_OK);
    const std::string job = env.JobFile("KorvaneUpdateTask");
    std::string text = ReadWholeFile(job);
    // 14 is the length of "Account=nobody", so exactly that key and value are replaced.
    text.replace(text.find("Account=nobody"), 14, "Account=no-such-kv-user");
    WriteWholeFile(job, text, 0600);

    env.config.callerUid = UidOf("nobody");
    ITaskScheduler* other = env.Open();
    // A non-root caller cannot resolve the stored account, so the delete fails and the item stays.
    EXPECT_EQ(other->Delete(u"KorvaneUpdateTask"), kUnknownAccount);
    other->Release();
    EXPECT_TRUE(FileExists(job));
    // The scheduler opened earlier as root still deletes as root, so each opened object keeps the
    // caller it was opened with.
    EXPECT_EQ(scheduler->Delete(u"KorvaneUpdateTask"), S_OK);
    EXPECT_FALSE(FileExists(job));
}

TEST_F(WorkItemTest, NoAccountInformationRunsAsTheCaller) {
    ASSERT_TRUE(Open());
    // A null account means SetAccountInformation is never called, and the entry lands in the
    // caller's, root's, spool.
    spec.account = nullptr;
    ASSERT_EQ(SaveItem(scheduler, u"KorvaneUpdateTask", spec), S_OK);
    EXPECT_TRUE(FileExists(env.SpoolFile("root")));
}

TEST_F(WorkItemTest, ABareInterpreterNameIsFoundWhenSaved) {
    ASSERT_TRUE(Open());
    // A bare name in COMSPEC is resolved when the item is saved and stored as an absolute,
    // executable path.
    setenv("COMSPEC", "sh", 1);
    ASSERT_EQ(SaveItem(scheduler, u"KorvaneUpdateTask", spec), S_OK);
    const std::string text = ReadWholeFile(env.JobFile("KorvaneUpdateTask"));
    // 12 is the length of "Interpreter=", so start points at the value's first character.
    const size_t start = text.find("Interpreter=") + 12;
    const std::string interpreter = text.substr(start, text.find("\r\n", start) - start);
    EXPECT_EQ(interpreter.front(), '/') << interpreter;
    EXPECT_EQ(interpreter.substr(interpreter.rfind('/')), "/sh");
    EXPECT_EQ(access(interpreter.c_str(), X_OK), 0);
}

TEST_F(WorkItemTest, FailedSavesLeaveNothingBehind) {
    struct Case {
        const char* what;
        void (*prepare)(PrivateScheduler&, ItemSpec&);
    };
    const Case cases[] = {
        {"a batch file without COMSPEC", [](PrivateScheduler&, ItemSpec&) { unsetenv("COMSPEC"); }},
        {"an interpreter that is not found",
         [](PrivateScheduler&, ItemSpec&) { setenv("COMSPEC", "no-such-kv-interpreter", 1); }},
        {"a crontab that cannot be written",
         [](PrivateScheduler& e, ItemSpec&) { e.config.spoolDir = e.root + "/taskrun/spool"; }},
        {"a runner that is missing",
         [](PrivateScheduler& e, ItemSpec&) { e.config.runnerProgram = e.root + "/missing"; }},
    };
    for (const Case& c : cases) {
        // A fresh scheduler per row, so nothing a previous row saved can satisfy the checks.
        PrivateScheduler fresh;
        ItemSpec item = spec;
        // Reset before prepare runs, because one row unsets COMSPEC.
        setenv("COMSPEC", "/opt/korvane/cmd", 1);
        c.prepare(fresh, item);
        ITaskScheduler* s = fresh.Open();
        ASSERT_TRUE(s) << c.what;
        EXPECT_TRUE(FAILED(SaveItem(s, u"KorvaneUpdateTask", item))) << c.what;
        // A failed save must leave neither an item for the enumerator nor a root spool file.
        EXPECT_EQ(EnumeratedNames(s), "") << c.what;
        EXPECT_FALSE(FileExists(fresh.SpoolFile("root"))) << c.what;
        s->Release();
    }
}

// Cron runs root's items as root: a runner, an interpreter or a program
// that another account could replace is refused, and the failure names it;
// an item of another account, which runs with that account's rights alone,
// may name them.
TEST_F(WorkItemTest, AnItemOfRootsNamesOnlyWhatOnlyRootCouldHavePutThere) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root: what root's files are is root's to say";
    // The open folder is writable by every account; the same three files are written to both
    // folders, so only the folder differs between cases.
    const std::string safe = env.root, open = env.root + "/open";
    ASSERT_EQ(mkdir(open.c_str(), 0777), 0);
    // chmod after mkdir, because the umask can strip bits that mkdir asks for.
    chmod(open.c_str(), 0777);
    for (const std::string& dir : {safe, open}) {
        WriteWholeFile(dir + "/taskrun", "#!/bin/sh\n", 0755);
        WriteWholeFile(dir + "/cmd", "#!/bin/sh\n", 0755);
        WriteWholeFile(dir + "/agent.bat", "", 0644);
    }
    struct Case {
        const char* what;
        std::string runner, interpreter, application;
        const char16_t* account;
        std::string refused; // the failure's words, empty when it is saved
    } cases[] = {
        {"root's own", safe, safe, safe, u"", ""},
        {"a runner others could replace",
         open,
         safe,
         safe,
         u"",
         "The runner that cron starts \"" + open + "/taskrun\""},
        {"an interpreter others could replace",
         safe,
         open,
         safe,
         u"",
         "The command interpreter \"" + open + "/cmd\""},
        {"a program others could replace",
         safe,
         safe,
         open,
         u"",
         "The program \"" + open + "/agent.bat\""},
        {"another account's", open, open, open, u"nobody", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The config is read at the Open below, so each row's runner path takes effect for that
        // row.
        env.config.runnerProgram = c.runner + "/taskrun";
        setenv("COMSPEC", (c.interpreter + "/cmd").c_str(), 1);
        spec.application = Utf8ToUtf16(c.application + "/agent.bat");
        spec.account = c.account;
        ASSERT_TRUE(Open());
        // Cleared so that the message checked below comes from this save alone.
        ClearSchedulerFailure();
        const HRESULT hr = SaveItem(scheduler, u"KorvaneUpdateTask", spec);
        if (c.refused.empty()) {
            EXPECT_EQ(hr, S_OK) << LastSchedulerFailure();
            // Deleting the item lets the next row save the same name again.
            EXPECT_EQ(scheduler->Delete(u"KorvaneUpdateTask"), S_OK);
        } else {
            EXPECT_EQ(hr, E_ACCESSDENIED);
            EXPECT_EQ(LastSchedulerFailure(),
                      c.refused + " could be replaced by another account: \"" + open +
                          "\" may be written by other accounts.");
            EXPECT_EQ(EnumeratedNames(scheduler), "");
        }
        scheduler->Release();
        scheduler = nullptr;
    }
}

TEST_F(WorkItemTest, RefusedNamesAndTexts) {
    ASSERT_TRUE(Open());
    // Empty, dot and dot-dot names, path separators and line breaks are refused with E_INVALIDARG,
    // and the out pointer stays null.
    for (const char16_t* name : {u"", u".", u"..", u"../escape", u"a/b", u"line\nbreak"}) {
        IUnknown* item = nullptr;
        EXPECT_EQ(scheduler->NewWorkItem(name, CLSID_CTask, IID_ITask, &item), E_INVALIDARG)
            << Utf16ToUtf8(name);
        EXPECT_EQ(item, nullptr);
    }
    IUnknown* item = nullptr;
    // A class other than CLSID_CTask is refused even with a valid name.
    EXPECT_TRUE(FAILED(scheduler->NewWorkItem(u"A", CLSID_CTaskScheduler, IID_ITask, &item)));

    ITask* task = nullptr;
    ASSERT_EQ(
        scheduler->NewWorkItem(u"A", CLSID_CTask, IID_ITask, reinterpret_cast<IUnknown**>(&task)),
        S_OK);
    // A line break would split the item file's key=value line or the crontab line, so both setters
    // refuse it.
    EXPECT_EQ(task->SetApplicationName(u"/bin/true\n* * * * * /bin/evil"), E_INVALIDARG);
    EXPECT_EQ(task->SetComment(u"two\r\nlines"), E_INVALIDARG);
    task->Release();
}

TEST_F(WorkItemTest, AnExistingNameIsNotCreatedAgain) {
    ASSERT_TRUE(Open());
    ASSERT_EQ(SaveItem(scheduler, u"KorvaneUpdateTask", spec), S_OK);
    IUnknown* item = nullptr;
    // A name already saved is not created again, and the call returns kFileExists.
    EXPECT_EQ(scheduler->NewWorkItem(u"KorvaneUpdateTask", CLSID_CTask, IID_ITask, &item),
              kFileExists);
}

TEST_F(WorkItemTest, EnumListsOnlyWorkItemsInOrder) {
    ASSERT_TRUE(Open());
    for (const char16_t* name : {u"b", u"KorvaneUpdateTask", u"a"})
        ASSERT_EQ(SaveItem(scheduler, name, spec), S_OK);
    WriteWholeFile(env.Folder() + "/notes.txt", "x");
    // The names come sorted bytewise, so upper-case "K" comes before lower-case "a"; files not
    // ending in .job are skipped.
    EXPECT_EQ(EnumeratedNames(scheduler), "KorvaneUpdateTask.job a.job b.job");

    IEnumWorkItems* names = nullptr;
    ASSERT_EQ(scheduler->Enum(&names), S_OK);
    LPWSTR* batch = nullptr;
    ULONG fetched = 0;
    // Asking for 5 when only 3 remain returns S_FALSE with 3 fetched; each string and the array
    // must be freed.
    EXPECT_EQ(names->Next(5, &batch, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 3u);
    for (ULONG i = 0; i < fetched; ++i)
        CoTaskMemFree(batch[i]);
    CoTaskMemFree(batch);
    // Once exhausted, the enumerator returns S_FALSE with 0 fetched.
    EXPECT_EQ(names->Next(1, &batch, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    names->Release();
}

TEST_F(WorkItemTest, AnItemWithoutTriggerIsStoredButNeverEntered) {
    ASSERT_TRUE(Open());
    spec.withTrigger = false;
    ASSERT_EQ(SaveItem(scheduler, u"KorvaneUpdateTask", spec), S_OK);
    EXPECT_TRUE(FileExists(env.JobFile("KorvaneUpdateTask")));
    // Without a trigger, no cron entry is written, so no spool file is made.
    EXPECT_FALSE(FileExists(env.SpoolFile("root")));
}

TEST_F(WorkItemTest, ALogonTriggerWaitsForTheNextLogon) {
    ASSERT_TRUE(Open());
    spec.trigger.TriggerType = TASK_EVENT_TRIGGER_AT_LOGON;
    // The time just before the save: LogonSeen must be at least this, so logons from before the
    // save never fire the item.
    const std::time_t before = std::time(nullptr);
    ASSERT_EQ(SaveItem(scheduler, u"KorvaneUpdateTask", spec), S_OK);
    const std::string text = ReadWholeFile(env.JobFile("KorvaneUpdateTask"));
    size_t at = text.find("LogonSeen=");
    ASSERT_NE(at, std::string::npos);
    // 10 is the length of "LogonSeen=".
    EXPECT_GE(std::atoll(text.c_str() + at + 10), static_cast<long long>(before));
}

// The real crontab program, replaced by a script that keeps the "crontab"
// in a file: a failed read must never be followed by an install, which
// would wipe the account's own entries.
TEST_F(WorkItemTest, ThroughTheCrontabProgram) {
    // The script logs its arguments to calls; the "for last" loop leaves the final argument in
    // $last, which chooses the action.
    const std::string tab = env.root + "/tab";
    const std::string script = env.root + "/crontab";
    WriteWholeFile(script,
                   "#!/bin/sh\n"
                   "echo \"$@\" >> '" +
                       env.root +
                       "/calls'\n"
                       "for last; do :; done\n"
                       "case \"$last\" in\n"
                       "-l) [ -f '" +
                       tab + "' ] && exec cat '" + tab +
                       "';"
                       " echo \"no crontab for $2\" >&2; exit 1;;\n"
                       "-) exec cat > '" +
                       tab +
                       "';;\n"
                       "-r) exec rm '" +
                       tab +
                       "';;\n"
                       "esac\n",
                   0755);
    // An empty spoolDir makes the scheduler use crontabProgram instead of writing spool files.
    env.config.spoolDir.clear();
    env.config.crontabProgram = script;
    ASSERT_TRUE(Open());
    ASSERT_EQ(SaveItem(scheduler, u"KorvaneUpdateTask", spec), S_OK);
    EXPECT_NE(ReadWholeFile(tab).find("30 6 * * 0,1 "), std::string::npos);
    EXPECT_EQ(scheduler->Delete(u"KorvaneUpdateTask"), S_OK);
    EXPECT_FALSE(FileExists(tab));
    // Each change is a read, then a write or a removal, then a read back: the save is -l, - and
    // -l, and the delete is -l, -r and -l, with -r because nothing is left.
    EXPECT_EQ(ReadWholeFile(env.root + "/calls"),
              "-u root -l\n-u root -\n-u root -l\n-u root -l\n-u root -r\n-u root -l\n");

    WriteWholeFile(tab, "0 3 * * * /usr/bin/true\n");
    // Reading now always fails while installing would still work; the save must fail without
    // installing, so the account's own line stays.
    WriteWholeFile(script,
                   "#!/bin/sh\n"
                   "for last; do :; done\n"
                   "[ \"$last\" = - ] && exec cat > '" +
                       tab +
                       "'\n"
                       "echo 'crontab: cannot read' >&2; exit 1\n",
                   0755);
    EXPECT_TRUE(FAILED(SaveItem(scheduler, u"KorvaneUpdateTask", spec)));
    EXPECT_EQ(ReadWholeFile(tab), "0 3 * * * /usr/bin/true\n");
    EXPECT_FALSE(FileExists(env.JobFile("KorvaneUpdateTask")));
}

// A crontab program whose installs another writer overtakes: right after
// each of the first `overtaken` installs, a writer that had read the crontab
// before installs its own version (what it read plus a line of its own).
std::string OvertakenCrontab(const std::string& root, int overtaken) {
    const std::string tab = root + "/tab";
    const std::string script = root + "/crontab";
    WriteWholeFile(root + "/left", std::to_string(overtaken));
    WriteWholeFile(script,
                   "#!/bin/sh\n"
                   "cd '" +
                       root +
                       "'\n"
                       "for last; do :; done\n"
                       "case \"$last\" in\n"
                       "-l) [ -f tab ] && exec cat tab; echo \"no crontab for $2\" >&2; exit 1;;\n"
                       "-) [ -f tab ] && cp tab before || : > before; cat > tab\n"
                       "   left=$(cat left); [ \"$left\" -gt 0 ] || exit 0\n"
                       "   echo $((left - 1)) > left\n"
                       "   (cat before; echo \"# theirs $left\") > tab;;\n"
                       "-r) exec rm tab;;\n"
                       "esac\n",
                   0755);
    (void)tab;
    // tab is built only to share the file name with the script text.
    return script;
}

// Trace with 2: the first install is replaced by "# theirs 2", the read back misses our entry, and
// the save redoes it from that tab. That install is replaced by theirs 2 and theirs 1, and the
// third install holds, keeping both lines.
TEST_F(WorkItemTest, AnInstallOvertakenByAnotherWriterIsRedone) {
    env.config.spoolDir.clear();
    env.config.crontabProgram = OvertakenCrontab(env.root, 2);
    ASSERT_TRUE(Open());
    ASSERT_EQ(SaveItem(scheduler, u"KorvaneUpdateTask", spec), S_OK);
    const std::string tab = ReadWholeFile(env.root + "/tab");
    EXPECT_NE(tab.find("30 6 * * 0,1 "), std::string::npos) << tab;
    EXPECT_NE(tab.find("# theirs 2\n"), std::string::npos) << tab;
    EXPECT_NE(tab.find("# theirs 1\n"), std::string::npos) << tab;
}

// An install overtaken every time is given up on: the save fails, and neither the item nor the
// entry remains.
TEST_F(WorkItemTest, AnInstallThatNeverHoldsIsAFailure) {
    env.config.spoolDir.clear();
    env.config.crontabProgram = OvertakenCrontab(env.root, 1000);
    ASSERT_TRUE(Open());
    EXPECT_TRUE(FAILED(SaveItem(scheduler, u"KorvaneUpdateTask", spec)));
    EXPECT_FALSE(FileExists(env.JobFile("KorvaneUpdateTask")));
    EXPECT_EQ(ReadWholeFile(env.root + "/tab").find("30 6 * * 0,1 "), std::string::npos);
}

// crontab(1) hanging when read or when installing: the save fails after
// the limit, naming the program, and leaves no item behind. The stand-in's
// own helper holds its output open, so that it alone ends no wait.
TEST_F(WorkItemTest, AHangingCrontabProgramIsAFailureThatNamesIt) {
    const std::string script = env.root + "/crontab";
    env.config.spoolDir.clear();
    env.config.crontabProgram = script;
    // With a 300 ms limit, a program that hangs must be stopped; the script hangs only on the
    // argument named by hangsOn.
    env.config.programTimeLimit = std::chrono::milliseconds(300);
    for (const char* hangsOn : {"-l", "-"}) {
        SCOPED_TRACE(hangsOn);
        WriteWholeFile(script,
                       std::string("#!/bin/sh\nfor last; do :; done\n"
                                   "[ \"$last\" = '") +
                           hangsOn +
                           "' ] || exit 0\n"
                           "sleep 600 &\nsleep 600\n",
                       0755);
        ASSERT_TRUE(Open());
        ClearSchedulerFailure();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(SaveItem(scheduler, u"KorvaneUpdateTask", spec), HRESULT_FROM_WIN32(1460));
        // Well under the sleep's 600 seconds, so the wait ended at the limit and not when the
        // child exited.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(LastSchedulerFailure(),
                  "\"" + script + "\" did not finish within 300 ms and was stopped.");
        EXPECT_FALSE(FileExists(env.JobFile("KorvaneUpdateTask")));
        scheduler->Release();
        scheduler = nullptr;
    }
}

// A work item cut short (a writer killed half way) is removed with its
// entry, so that its name can be saved again.
TEST_F(WorkItemTest, ADamagedItemCanStillBeDeleted) {
    const std::string own = "0 3 * * * /usr/bin/true\n";
    struct Case {
        const char* what;
        const char* cutAfter; // the file ends right after this text
    };
    const Case cases[] = {{"cut in a key", "\r\nBeginD"},
                          {"cut in the begin date", "BeginDate=2026-1"},
                          {"cut in the account", "Account=ro"},
                          {"empty", ""}};
    // A fresh scheduler per row, with the account's own line already in the spool.
    for (const Case& c : cases) {
        PrivateScheduler fresh;
        WriteWholeFile(fresh.SpoolFile("root"), own, 0600);
        ITaskScheduler* s = fresh.Open();
        ASSERT_TRUE(s);
        ASSERT_EQ(SaveItem(s, u"KorvaneUpdateTask", spec), S_OK) << c.what;
        const std::string job = fresh.JobFile("KorvaneUpdateTask");
        std::string text = ReadWholeFile(job);
        const size_t at = text.find(c.cutAfter);
        ASSERT_NE(at, std::string::npos) << c.what;
        // The file is cut right after the found text; for the empty row, find("") is 0, so the
        // file becomes empty.
        text.resize(at + std::strlen(c.cutAfter));
        WriteWholeFile(job, text, 0600);
        // The damaged item and its entry are both removed, the account's line stays, and the same
        // name can be saved again.
        EXPECT_EQ(s->Delete(u"KorvaneUpdateTask"), S_OK) << c.what;
        EXPECT_FALSE(FileExists(job)) << c.what;
        EXPECT_EQ(ReadWholeFile(fresh.SpoolFile("root")), own) << c.what;
        EXPECT_EQ(SaveItem(s, u"KorvaneUpdateTask", spec), S_OK) << c.what;
        s->Release();
    }
}

TEST_F(WorkItemTest, TheFolderIsMadeOnlyByASave) {
    ASSERT_TRUE(Open());
    EXPECT_EQ(EnumeratedNames(scheduler), "");
    // Enumerating and deleting on a folder that does not exist give an empty list and
    // kFileNotFound, and create nothing.
    EXPECT_EQ(scheduler->Delete(u"KorvaneUpdateTask"), kFileNotFound);
    EXPECT_FALSE(FileExists(env.Folder()));
    ASSERT_EQ(SaveItem(scheduler, u"KorvaneUpdateTask", spec), S_OK);
    EXPECT_EQ(EnumeratedNames(scheduler), "KorvaneUpdateTask.job");
}

} // namespace
