// Several processes saving work items into one account's crontab at once,
// in the private spool and through the real crontab program, with and
// without the account's own user editing the crontab meanwhile.

#include "schedfixture.h"

#include "platform/scheduler/spawn.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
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

// Each child waits for the start, then deletes and saves its item a few
// times (the first delete finds nothing, or the item of an earlier run); its
// exit status counts the calls that did not give S_OK.
pid_t StartSaver(PrivateScheduler& env, int index, const std::u16string& account, int start[2]) {
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    alarm(60); // a child that hangs ends, and the test fails on it
    close(start[1]);
    char go;
    (void)!read(start[0], &go, 1);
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

// Starts every saver together and gives each one's exit status.
std::vector<int> RunSavers(PrivateScheduler& env, const std::u16string& account) {
    setenv("COMSPEC", "/opt/korvane/cmd", 1);
    int start[2];
    EXPECT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i)
        children.push_back(StartSaver(env, i, account, start));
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
void ExpectAllEntries(const PrivateScheduler& env, const std::string& crontab) {
    EXPECT_EQ(crontab.compare(0, sizeof kOwnLines - 1, kOwnLines), 0) << crontab;
    for (int i = 0; i < kProcesses; ++i) {
        const std::string file = env.Folder() + "/Item" + std::string(1, char('A' + i)) + ".job";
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
        ASSERT_TRUE(AddThrowAwayAccount(account, env.root));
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
    PrivateScheduler env;
    std::string account;
    bool made = false;
};

TEST_F(ConcurrentCrontab, NoEntryIsLostAndEverySaveSucceeds) {
    const std::u16string user(account.begin(), account.end());
    EXPECT_EQ(RunSavers(env, user), std::vector<int>(kProcesses, 0));
    ExpectAllEntries(env, Crontab());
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
