// Several processes saving work items into one account's crontab at once,
// in the private spool and through the real crontab program, with and
// without the account's own user editing the crontab meanwhile.

#include "schedfixture.h"

#include "platform/scheduler/spawn.h"

#include <csignal>
#include <cstdlib>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kProcesses = 6;
constexpr int kRounds = 3;
// Lines of the account's own, there before the saves start.
const char kOwnLines[] = "MAILTO=\"\"\n# nightly\n0 3 * * * /usr/bin/true\n";

std::u16string ItemName(int i) {
    return u"Item" + std::u16string(1, static_cast<char16_t>(u'A' + i));
}

// Who saves: root into the private folder, or the account itself (uid not
// 0) into the tasks folder of its home, as its own console would.
struct Saver {
    int index;
    uid_t uid = 0;
};

// The child becomes the account of saver and works in that account's own
// folder, the real crontab program's "-u" left out.
void BecomeSaver(PrivateScheduler& env, const Saver& saver) {
    if (saver.uid == 0)
        return;
    const passwd* p = getpwuid(saver.uid);
    if (p == nullptr || setgroups(0, nullptr) != 0 || setgid(p->pw_gid) != 0 ||
        setuid(p->pw_uid) != 0)
        _exit(101);
    env.config.folder = std::string(p->pw_dir) + "/.korvane/tasks";
    env.config.callerUid = saver.uid;
}

// Each child waits for the start, then deletes and saves its item a few
// times (the first delete finds nothing, or the item of an earlier run); its
// exit status counts the calls that did not give S_OK.
pid_t StartSaver(PrivateScheduler& env,
                 const Saver& saver,
                 const std::u16string& account,
                 int start[2]) {
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    alarm(60); // a child that hangs ends, and the test fails on it
    close(start[1]);
    char go;
    (void)!read(start[0], &go, 1);
    BecomeSaver(env, saver);
    const int index = saver.index;
    ITaskScheduler* scheduler = env.Open();
    if (scheduler == nullptr)
        _exit(100);
    ItemSpec spec;
    spec.account = account.c_str();
    spec.trigger = WeeklyTrigger(TASK_MONDAY, 6, static_cast<WORD>(index));
    const std::u16string name = ItemName(index);
    int failures = 0;
    for (int round = 0; round < kRounds; ++round) {
        HRESULT deleted = scheduler->Delete(name.c_str());
        if (deleted != S_OK && round > 0)
            ++failures;
        if (SaveItem(scheduler, name.c_str(), spec) != S_OK)
            ++failures;
    }
    scheduler->Release();
    _exit(failures);
}

std::vector<Saver> RootSavers() {
    std::vector<Saver> savers;
    for (int i = 0; i < kProcesses; ++i)
        savers.push_back({i});
    return savers;
}

// Starts every saver together and gives each one's exit status.
std::vector<int> RunSavers(PrivateScheduler& env,
                           const std::u16string& account,
                           const std::vector<Saver>& savers = RootSavers()) {
    setenv("COMSPEC", "/opt/korvane/cmd", 1);
    int start[2];
    EXPECT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (const Saver& saver : savers)
        children.push_back(StartSaver(env, saver, account, start));
    close(start[0]);
    close(start[1]); // every child's read returns now
    std::vector<int> statuses;
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        statuses.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    return statuses;
}

int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Each item has one marker followed by its own entry; the own lines stay.
// The items of savers that are not root are in their account's folder.
void ExpectAllEntries(const PrivateScheduler& env,
                      const std::string& crontab,
                      const std::vector<Saver>& savers = RootSavers()) {
    EXPECT_EQ(crontab.compare(0, sizeof kOwnLines - 1, kOwnLines), 0) << crontab;
    for (const Saver& saver : savers) {
        const int i = saver.index;
        const std::string folder =
            saver.uid == 0 ? env.Folder()
                           : std::string(getpwuid(saver.uid)->pw_dir) + "/.korvane/tasks";
        const std::string file = folder + "/Item" + std::string(1, char('A' + i)) + ".job";
        const std::string pair = "# Korvane work item: " + file + "\n" + std::to_string(i) +
                                 " 6 * * 1 '" + env.config.runnerProgram + "' '" + file + "'";
        EXPECT_EQ(CountOf(crontab, pair), 1) << "item " << i << " in\n" << crontab;
        EXPECT_EQ(CountOf(crontab, file + "\n"), 1) << "item " << i << " in\n" << crontab;
    }
}

TEST(ConcurrentSaves, InThePrivateSpoolNoEntryIsLost) {
    PrivateScheduler env;
    WriteWholeFile(env.SpoolFile("root"), kOwnLines, 0600);
    SetSchedulerConfig(env.config);
    EXPECT_EQ(RunSavers(env, u""), std::vector<int>(kProcesses, 0));
    ExpectAllEntries(env, ReadWholeFile(env.SpoolFile("root")));
}

bool Succeeds(const std::vector<std::string>& args, std::string* output = nullptr) {
    SpawnResult r = RunProgram(args, "");
    if (output)
        *output = r.output;
    return r.error == 0 && r.exitStatus == 0;
}

// Through crontab(1), into the crontab of a throw-away account.
class ConcurrentCrontab : public testing::Test {
  protected:
    void SetUp() override {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root: creates an account and edits its crontab";
        if (access("/usr/bin/crontab", X_OK) != 0)
            GTEST_SKIP() << "needs the crontab program";
        account = "kvrace" + std::to_string(getpid() % 100000);
        home = env.root + "/home";
        ASSERT_TRUE(AddThrowAwayAccount(account, home));
        made = true;
        env.config.spoolDir.clear();
        SetSchedulerConfig(env.config);
        WriteWholeFile(env.root + "/own", kOwnLines);
        ASSERT_TRUE(Succeeds({"/usr/bin/crontab", "-u", account, env.root + "/own"}));
    }
    void TearDown() override {
        if (made)
            RemoveThrowAwayAccount(account);
    }
    std::string Crontab() {
        std::string text;
        Succeeds({"/usr/bin/crontab", "-u", account, "-l"}, &text);
        return text;
    }
    // The account's user adding comment lines of their own with
    // "crontab -l | ... | crontab -", until told to stop or 300 edits.
    pid_t StartUserEdits() {
        const std::string script =
            "i=0; while [ ! -e '" + env.root + "/stop' ] && [ $i -lt 300 ]; do" + " crontab -u " +
            account + " -l | sed '$a# user edit '$i |" + " crontab -u " + account +
            " -; i=$((i+1)); echo $i > '" + env.root + "/edits';" + " sleep 0.02; done";
        pid_t pid = fork();
        if (pid == 0) {
            execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }
    // A home of the account's own, which it reaches through the test's
    // folder, and the runner it must be able to run.
    uid_t GiveTheAccountItsHome() {
        const passwd* p = getpwnam(account.c_str());
        EXPECT_NE(p, nullptr);
        EXPECT_EQ(chmod(env.root.c_str(), 0711), 0);
        EXPECT_EQ(mkdir(home.c_str(), 0700), 0);
        EXPECT_EQ(chown(home.c_str(), p->pw_uid, p->pw_gid), 0);
        return p->pw_uid;
    }
    PrivateScheduler env;
    std::string account;
    std::string home;
    bool made = false;
};

TEST_F(ConcurrentCrontab, NoEntryIsLostAndEverySaveSucceeds) {
    const std::u16string user(account.begin(), account.end());
    EXPECT_EQ(RunSavers(env, user), std::vector<int>(kProcesses, 0));
    ExpectAllEntries(env, Crontab());
}

// Root saving items for the account and the account saving its own at the
// same moment edit one crontab: all take the account's one lock.
TEST_F(ConcurrentCrontab, RootAndTheAccountSavingAtOnceLoseNoEntry) {
    const uid_t uid = GiveTheAccountItsHome();
    std::vector<Saver> savers;
    for (int i = 0; i < 2 * kProcesses; ++i)
        savers.push_back({i, i % 2 == 0 ? 0 : uid});
    const std::u16string user(account.begin(), account.end());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(RunSavers(env, user, savers), std::vector<int>(savers.size(), 0));
        ExpectAllEntries(env, Crontab(), savers);
    }
}

// As the account, in its own folder: the item saved, damaged by the test,
// then deleted and saved again; the exit status names the failing step.
int SaveDamageAndSaveAgain(PrivateScheduler& env,
                           const Saver& saver,
                           const std::u16string& account,
                           const std::function<void(const std::string&)>& damage) {
    pid_t pid = fork();
    if (pid == 0) {
        alarm(60);
        BecomeSaver(env, saver);
        ITaskScheduler* scheduler = env.Open();
        ItemSpec spec;
        spec.account = account.c_str();
        spec.trigger = WeeklyTrigger(TASK_MONDAY, 6, 30);
        if (scheduler != nullptr)
            scheduler->Delete(u"KorvaneUpdateTask"); // the previous case's
        if (scheduler == nullptr || SaveItem(scheduler, u"KorvaneUpdateTask", spec) != S_OK)
            _exit(1);
        damage(env.JobFile("KorvaneUpdateTask"));
        HRESULT deleted = scheduler->Delete(u"KorvaneUpdateTask");
        if (deleted != S_OK)
            _exit(static_cast<int>(deleted & 0xff) == 0 ? 2 : 2 + (deleted & 0x7f));
        if (SaveItem(scheduler, u"KorvaneUpdateTask", spec) != S_OK)
            _exit(3);
        scheduler->Release();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void ReplaceAccountLine(const std::string& job, const std::string& account) {
    std::string text = ReadWholeFile(job);
    const size_t at = text.find("Account=");
    text.replace(at, text.find('\r', at) - at, "Account=" + account);
    WriteWholeFile(job, text);
}

// A damaged item of the account's own folder blocks no later save: its owner
// can always delete it, whatever it holds.
TEST_F(ConcurrentCrontab, TheAccountCanDeleteADamagedItemOfItsOwnFolder) {
    const uid_t uid = GiveTheAccountItsHome();
    const std::u16string user(account.begin(), account.end());
    setenv("COMSPEC", "/opt/korvane/cmd", 1);
    struct Case {
        const char* what;
        std::function<void(const std::string&)> damage;
    } cases[] = {
        {"an account that does not exist",
         [](const std::string& job) { ReplaceAccountLine(job, "kv-no-such-account"); }},
        {"another account", [](const std::string& job) { ReplaceAccountLine(job, "root"); }},
        {"mode 000", [](const std::string& job) { chmod(job.c_str(), 0); }},
        {"a directory in its place",
         [](const std::string& job) {
             unlink(job.c_str());
             mkdir(job.c_str(), 0700);
             WriteWholeFile(job + "/inside", "x");
         }},
    };
    const std::string file = home + "/.korvane/tasks/KorvaneUpdateTask.job";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SaveDamageAndSaveAgain(env, {0, uid}, user, c.damage), 0);
        EXPECT_EQ(CountOf(Crontab(), "# Korvane work item: " + file + "\n"), 1) << Crontab();
    }
}

// The user's own edits may keep or drop an entry of ours that they read
// before it was installed: this layer cannot stop that. What it owes is a
// well-formed crontab, the user's lines kept, no entry twice, and, once the
// user has stopped, saves that all succeed and all stay.
TEST_F(ConcurrentCrontab, TheUsersOwnEditsMeanwhileLoseNoLineOfTheirs) {
    const std::u16string user(account.begin(), account.end());
    pid_t editor = StartUserEdits();
    std::vector<int> statuses = RunSavers(env, user);
    WriteWholeFile(env.root + "/stop", "");
    int status = 0;
    waitpid(editor, &status, 0);
    EXPECT_EQ(statuses, std::vector<int>(kProcesses, 0));
    const std::string during = Crontab();
    EXPECT_EQ(during.compare(0, sizeof kOwnLines - 1, kOwnLines), 0) << during;
    EXPECT_GT(std::atoi(ReadWholeFile(env.root + "/edits").c_str()), 0);
    std::istringstream lines(during);
    const std::string marker = "# Korvane work item: ";
    for (std::string line, previous; std::getline(lines, line); previous = line) {
        if (previous.rfind(marker, 0) == 0) {
            const std::string end = "'" + previous.substr(marker.size()) + "' >/dev/null 2>&1";
            EXPECT_TRUE(line.size() > end.size() &&
                        line.compare(line.size() - end.size(), end.size(), end) == 0)
                << previous << "\n"
                << line;
        }
    }
    for (int i = 0; i < kProcesses; ++i)
        EXPECT_LE(CountOf(during, "Item" + std::string(1, char('A' + i)) + ".job\n"), 1) << during;

    const int userEdits = CountOf(during, "# user edit ");
    EXPECT_EQ(RunSavers(env, user), std::vector<int>(kProcesses, 0));
    const std::string after = Crontab();
    ExpectAllEntries(env, after);
    EXPECT_EQ(CountOf(after, "# user edit "), userEdits) << after;
}

} // namespace
