// The console's scheduler access: what it releases and refuses, against
// recording stand-ins, then its results against a private scheduler.

#include "console/settings/taskscheduler.h"

#include "schedfixture.h"
#include "waituntil.h"

#include "platform/scheduler/failure.h"
#include "platform/scheduler/widetext.h"
#include "platform/scheduler/workitemfile.h"
#include "platform/win/lasterror.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace {

// Every call and release of the stand-ins, in order; failAt names the call
// that fails (its step number).
struct Recorder {
    // Every call and release of the fakes, in the order they happen.
    std::vector<std::string> log;
    // 0 fails nothing, as step numbers start at 1.
    int failAt = 0;
    // Logs the call, then fails it only when its step is failAt, with 0x80041300 plus the step:
    // step 5 gives 0x80041305.
    HRESULT Step(int step, const std::string& call) {
        log.push_back(call);
        return step == failAt ? static_cast<HRESULT>(0x80041300u + step) : S_OK;
    }
    // Keeps the entries that begin with "release ", in log order.
    std::vector<std::string> Releases() const {
        std::vector<std::string> releases;
        for (const std::string& entry : log)
            if (entry.rfind("release ", 0) == 0)
                releases.push_back(entry);
        return releases;
    }
};

// Refuses every QueryInterface, and AddRef and Release return fixed counts and delete nothing:
// each fake is a member of the fixture's FakeScheduler, so it lives as long as the fixture.
// Release only logs its name.
template <class Interface> struct Recorded : Interface {
    Recorded(Recorder& r, const char* name) : rec(r), name(name) {}
    HRESULT QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override {
        rec.log.push_back(std::string("release ") + name);
        return 1;
    }
    Recorder& rec;
    const char* name;
};

// A null pointer prints as null and any other text as quoted UTF-8, so an empty string and a null
// differ in the log.
std::string Text(LPCWSTR text) {
    return text ? "\"" + Utf16ToUtf8(text) + "\"" : "null";
}

struct FakeTrigger : Recorded<ITaskTrigger> {
    explicit FakeTrigger(Recorder& r) : Recorded(r, "trigger") {}
    // Step 9; it logs the trigger type it was given.
    HRESULT SetTrigger(const TASK_TRIGGER* t) override {
        return rec.Step(9, "SetTrigger(type " + std::to_string(t->TriggerType) + ")");
    }
};

struct FakePersist : Recorded<IPersistFile> {
    explicit FakePersist(Recorder& r) : Recorded(r, "persist") {}
    // Step 11, the last; it logs the file name and the remember flag.
    HRESULT Save(LPCOLESTR file, BOOL remember) override {
        return rec.Step(11, "Save(" + Text(file) + ", " + std::to_string(remember) + ")");
    }
};

struct FakeTask : Recorded<ITask> {
    explicit FakeTask(Recorder& r) : Recorded(r, "task"), trigger(r), persist(r) {}
    // Step 10; it hands out the persist member only for IID_IPersistFile, and nothing when the
    // step fails.
    HRESULT QueryInterface(REFIID riid, void** object) override {
        *object = nullptr;
        HRESULT hr = rec.Step(10, "QueryInterface(IPersistFile)");
        if (SUCCEEDED(hr) && riid == IID_IPersistFile)
            *object = static_cast<IPersistFile*>(&persist);
        return hr;
    }
    // Steps 3 to 7 are the task's setters, numbered in the order CreateWorkItem is expected to
    // call them.
    HRESULT SetAccountInformation(LPCWSTR user, LPCWSTR password) override {
        return rec.Step(3, "SetAccountInformation(" + Text(user) + ", " + Text(password) + ")");
    }
    HRESULT SetApplicationName(LPCWSTR text) override {
        return rec.Step(4, "SetApplicationName(" + Text(text) + ")");
    }
    HRESULT SetWorkingDirectory(LPCWSTR text) override {
        return rec.Step(5, "SetWorkingDirectory(" + Text(text) + ")");
    }
    HRESULT SetParameters(LPCWSTR text) override {
        return rec.Step(6, "SetParameters(" + Text(text) + ")");
    }
    HRESULT SetComment(LPCWSTR text) override {
        return rec.Step(7, "SetComment(" + Text(text) + ")");
    }
    // Step 8; on success it hands out the trigger member at index 0.
    HRESULT CreateTrigger(WORD* index, ITaskTrigger** out) override {
        *out = nullptr;
        HRESULT hr = rec.Step(8, "CreateTrigger");
        if (SUCCEEDED(hr)) {
            *index = 0;
            *out = &trigger;
        }
        return hr;
    }
    FakeTrigger trigger;
    FakePersist persist;
};

struct FakeUnknown : Recorded<IUnknown> {
    FakeUnknown(Recorder& r, FakeTask& t) : Recorded(r, "first interface"), task(t) {}
    // Step 2; the object NewWorkItem returns yields the task through this call.
    HRESULT QueryInterface(REFIID riid, void** object) override {
        *object = nullptr;
        HRESULT hr = rec.Step(2, "QueryInterface(ITask)");
        if (SUCCEEDED(hr) && riid == IID_ITask)
            *object = static_cast<ITask*>(&task);
        return hr;
    }
    FakeTask& task;
};

struct FakeScheduler : Recorded<ITaskScheduler> {
    explicit FakeScheduler(Recorder& r) : Recorded(r, "scheduler"), task(r), first(r, task) {}
    HRESULT Enum(IEnumWorkItems**) override { return E_NOTIMPL; }
    // Step 1; it returns first only for CLSID_CTask with IID_ITask.
    HRESULT NewWorkItem(LPCWSTR name, REFCLSID clsid, REFIID iid, IUnknown** item) override {
        *item = nullptr;
        HRESULT hr = rec.Step(1, "NewWorkItem(" + Text(name) + ")");
        if (SUCCEEDED(hr) && clsid == CLSID_CTask && iid == IID_ITask)
            *item = &first;
        return hr;
    }
    // Delete shares step 1, so a failAt of 1 fails it too.
    HRESULT Delete(LPCWSTR name) override { return rec.Step(1, "Delete(" + Text(name) + ")"); }
    FakeTask task;
    FakeUnknown first;
};

class CreateWorkItemOrder : public testing::Test {
  protected:
    // CreateWorkItem and DeleteWorkItem go through the global TaskScheduler, which is cleared
    // again so no later test sees the fixture's object.
    void SetUp() override { TaskScheduler = &scheduler; }
    void TearDown() override { TaskScheduler = nullptr; }
    // The default command has a blank in its path; the user is empty and the password null.
    HRESULT Create(unsigned char setAccount,
                   const char16_t* command = u"/opt/my programs/agent.bat") {
        TASK_TRIGGER trigger = WeeklyTrigger(TASK_MONDAY, 6, 30);
        return CreateWorkItem(
            u"KorvaneUpdateTask", trigger, command, u"/opt/my programs", setAccount, u"", nullptr);
    }
    Recorder rec;
    FakeScheduler scheduler{rec};
};

// Success releases everything it obtained; the order is the scheduler's concern.
TEST_F(CreateWorkItemOrder, ASavedItemReleasesEverythingItObtained) {
    EXPECT_EQ(Create(1), S_OK);
    std::vector<std::string> releases = rec.Releases();
    // Sorted, because only the set of releases is checked, not their order.
    std::sort(releases.begin(), releases.end());
    EXPECT_EQ(
        releases,
        (std::vector<std::string>{
            "release first interface", "release persist", "release task", "release trigger"}));
}

TEST_F(CreateWorkItemOrder, EachFailingStepReleasesWhatWasObtained) {
    struct Case {
        int step;
        std::vector<std::string> releases;
    };
    // A failure at step k releases what the earlier steps obtained: nothing at step 1, the first
    // interface from step 2, the task from step 3, and the trigger from step 9 on; at step 11 the
    // persist interface is released as well.
    const std::vector<std::string> task = {"release first interface", "release task"};
    const std::vector<std::string> triggerAndTask = {
        "release first interface", "release trigger", "release task"};
    const Case cases[] = {
        {1, {}},
        {2, {"release first interface"}},
        {3, task},
        {4, task},
        {5, task},
        {6, task},
        {7, task},
        {8, task},
        {9, triggerAndTask},
        {10, triggerAndTask},
        {11, {"release first interface", "release trigger", "release task", "release persist"}},
    };
    for (const Case& c : cases) {
        rec.log.clear();
        rec.failAt = c.step;
        // Stdout is captured because a failing step may print; only step 5 prints, naming the call
        // and the error 0x80041305.
        testing::internal::CaptureStdout();
        HRESULT hr = Create(1);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(hr, static_cast<HRESULT>(0x80041300u + c.step)) << "step " << c.step;
        EXPECT_EQ(rec.Releases(), c.releases) << "step " << c.step;
        // Save appears in the log only when the run reached step 11.
        const bool saveCalled =
            std::any_of(rec.log.begin(), rec.log.end(), [](const std::string& e) {
                return e.rfind("Save", 0) == 0;
            });
        EXPECT_EQ(saveCalled, c.step == 11) << "step " << c.step;
        EXPECT_EQ(printed,
                  c.step == 5 ? "Failed calling ITask::SetWorkingDirectory: error = 0x80041305\n"
                              : "")
            << "step " << c.step;
    }
}

TEST_F(CreateWorkItemOrder, NoAccountFlagSetsNoAccount) {
    TASK_TRIGGER trigger = WeeklyTrigger(TASK_MONDAY, 6, 30);
    // With setAccount 0, SetAccountInformation must never be called, even though a user and
    // password are given.
    EXPECT_EQ(CreateWorkItem(u"K", trigger, u"/a.bat", u"/", 0, u"someone", u"secret"), S_OK);
    for (const std::string& entry : rec.log)
        EXPECT_EQ(entry.find("SetAccountInformation"), std::string::npos);
}

TEST_F(CreateWorkItemOrder, ACommandOver255CharactersIsRefusedBeforeAnyCall) {
    // One slash and 254 letters make 255 characters, the longest command accepted; one more is
    // refused with nothing in the log.
    const std::u16string longest = u"/" + std::u16string(254, u'a');
    EXPECT_EQ(Create(1, longest.c_str()), S_OK);
    rec.log.clear();
    const std::u16string tooLong = longest + u"b";
    EXPECT_TRUE(FAILED(Create(1, tooLong.c_str())));
    EXPECT_TRUE(rec.log.empty());
}

TEST_F(CreateWorkItemOrder, DeleteHandsTheNameOnAndReturnsItsResult) {
    rec.failAt = 1;
    // 0x80041301 is the Recorder's code for a failure at step 1, returned unchanged.
    EXPECT_EQ(DeleteWorkItem(u"KorvaneUpdateTask"), static_cast<HRESULT>(0x80041301u));
    EXPECT_EQ(rec.log, std::vector<std::string>{"Delete(\"KorvaneUpdateTask\")"});
}

// COM is initialised on this thread exactly while CoInitialize says S_FALSE.
bool ComInitialised() {
    HRESULT hr = CoInitialize(nullptr);
    // The probe undoes its own initialisation whatever it returned, so it leaves the thread as it
    // found it.
    CoUninitialize();
    return hr == S_FALSE;
}

TEST(SchedulerConnection, OpensAndClosesOnce) {
    PrivateScheduler env;
    SetSchedulerConfig(env.config);
    // SchedulerInit initialises COM and sets TaskScheduler; SchedulerRelease clears both.
    ASSERT_EQ(SchedulerInit(), S_OK);
    EXPECT_NE(TaskScheduler, nullptr);
    EXPECT_TRUE(ComInitialised());
    SchedulerRelease();
    EXPECT_EQ(TaskScheduler, nullptr);
    EXPECT_FALSE(ComInitialised());
}

TEST(SchedulerConnection, ReleaseUninitialisesEvenWithoutScheduler) {
    // The test initialises COM itself, and SchedulerRelease with no scheduler still balances that
    // call.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    TaskScheduler = nullptr;
    SchedulerRelease();
    EXPECT_FALSE(ComInitialised());
}

TEST(SchedulerConnection, AnAlreadyInitialisedThreadStillConnects) {
    PrivateScheduler env;
    SetSchedulerConfig(env.config);
    // After SchedulerRelease the thread stays initialised by the test's own call, which the test
    // then undoes.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(SchedulerInit(), S_OK);
    SchedulerRelease();
    EXPECT_TRUE(ComInitialised());
    CoUninitialize();
}

TEST(SchedulerConnection, AFailedCreationUndoesTheInitialisation) {
    PrivateScheduler env;
    // A regular file where the task folder should be means the folder cannot be created, so
    // SchedulerInit fails and must undo its COM initialisation.
    WriteWholeFile(env.root + "/file", "");
    env.config.folder = env.root + "/file/tasks";
    SetSchedulerConfig(env.config);
    EXPECT_TRUE(FAILED(SchedulerInit()));
    EXPECT_EQ(TaskScheduler, nullptr);
    EXPECT_FALSE(ComInitialised());
}

class CreateWorkItemInScheduler : public testing::Test {
  protected:
    void SetUp() override {
        // COMSPEC is set before the connection opens; each saved item's interpreter is checked
        // against it.
        setenv("COMSPEC", "/opt/korvane/cmd", 1);
        SetSchedulerConfig(env.config);
        ASSERT_EQ(SchedulerInit(), S_OK);
    }
    void TearDown() override { SchedulerRelease(); }
    HRESULT Create(const TASK_TRIGGER& trigger, const char16_t* user = u"") {
        return CreateWorkItem(u"KorvaneUpdateTask",
                              trigger,
                              u"/opt/my programs/agent.bat",
                              u"/opt/my programs",
                              1,
                              user,
                              nullptr);
    }
    PrivateScheduler env;
};

// The item as the scheduler reads it back: what to run, where, for whom, and
// when; no setAccount leaves the item to the caller's account.
TEST_F(CreateWorkItemInScheduler, TheSavedItemHoldsEveryArgument) {
    struct Case {
        unsigned char setAccount;
        const char16_t* user;
        const char* account;
    };
    // With setAccount 1 an empty user means root and a named user is kept; with setAccount 0 the
    // user is ignored and the item runs as the caller, root in these cases.
    const Case cases[] = {{1, u"", "root"}, {1, u"nobody", "nobody"}, {0, u"nobody", "root"}};
    for (const Case& c : cases) {
        const TASK_TRIGGER trigger = WeeklyTrigger(TASK_MONDAY | TASK_FRIDAY, 6, 30);
        ASSERT_EQ(CreateWorkItem(u"KorvaneUpdateTask",
                                 trigger,
                                 u"/opt/my programs/agent.bat",
                                 u"/opt/my programs",
                                 c.setAccount,
                                 c.user,
                                 nullptr),
                  S_OK)
            << c.account;
        WorkItemRecord item;
        // ReadWorkItemFile parses the saved job back into a record.
        ASSERT_TRUE(ReadWorkItemFile(env.JobFile("KorvaneUpdateTask"), &item));
        EXPECT_EQ(item.application, "/opt/my programs/agent.bat");
        EXPECT_EQ(item.workingDirectory, "/opt/my programs");
        EXPECT_EQ(item.parameters, "");
        EXPECT_EQ(item.comment, "Scheduled task created by Korvane");
        EXPECT_EQ(item.account, c.account);
        EXPECT_EQ(item.interpreter, "/opt/korvane/cmd");
        ASSERT_TRUE(item.hasTrigger);
        EXPECT_EQ(item.trigger.TriggerType, TASK_TIME_TRIGGER_WEEKLY);
        EXPECT_EQ(item.trigger.wBeginYear, 2026);
        EXPECT_EQ(item.trigger.wBeginMonth, 12);
        EXPECT_EQ(item.trigger.wBeginDay, 16);
        EXPECT_EQ(item.trigger.wStartHour, 6);
        EXPECT_EQ(item.trigger.wStartMinute, 30);
        EXPECT_EQ(item.trigger.Type.Weekly.WeeksInterval, 1);
        EXPECT_EQ(item.trigger.Type.Weekly.rgfDaysOfTheWeek, TASK_MONDAY | TASK_FRIDAY);
        // The spool entry is in crontab order: minute 30, hour 6, any day of month and any month,
        // then weekdays 1 and 5 for Monday and Friday.
        EXPECT_NE(ReadWholeFile(env.SpoolFile(c.account)).find("\n30 6 * * 1,5 "),
                  std::string::npos)
            << c.account;
        // Deleted so the next case starts without an item.
        EXPECT_EQ(DeleteWorkItem(u"KorvaneUpdateTask"), S_OK);
    }
}

TEST_F(CreateWorkItemInScheduler, SavesTheWholeCommandAndTheComment) {
    ASSERT_EQ(Create(WeeklyTrigger(TASK_MONDAY | TASK_SUNDAY, 6, 30)), S_OK);
    const std::string text = ReadWholeFile(env.JobFile("KorvaneUpdateTask"));
    EXPECT_NE(text.find("Application=/opt/my programs/agent.bat\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Parameters=\r\n"), std::string::npos);
    EXPECT_NE(text.find("Comment=Scheduled task created by Korvane\r\n"), std::string::npos);
    EXPECT_EQ(DeleteWorkItem(u"KorvaneUpdateTask"), S_OK);
    EXPECT_FALSE(FileExists(env.JobFile("KorvaneUpdateTask")));
    // A second delete of the same name fails.
    EXPECT_NE(DeleteWorkItem(u"KorvaneUpdateTask"), S_OK);
}

TEST_F(CreateWorkItemInScheduler, AFailingTriggerSavesNothing) {
    // A weekly trigger with no day fails, and neither the job file nor root's spool file is
    // written.
    EXPECT_TRUE(FAILED(Create(WeeklyTrigger(0, 6, 30))));
    EXPECT_FALSE(FileExists(env.JobFile("KorvaneUpdateTask")));
    EXPECT_FALSE(FileExists(env.SpoolFile("root")));
}

TEST_F(CreateWorkItemInScheduler, LocalSystemNeedsRootAndOthersNeedTheirAccount) {
    // The connection is reopened so that it takes the new caller, nobody.
    env.config.callerUid = getpwnam("nobody")->pw_uid;
    SchedulerRelease();
    SetSchedulerConfig(env.config);
    ASSERT_EQ(SchedulerInit(), S_OK);
    const TASK_TRIGGER trigger = WeeklyTrigger(TASK_MONDAY, 6, 30);
    // An empty user or root is refused with E_ACCESSDENIED, an unknown user fails, and the
    // caller's own account is accepted.
    EXPECT_EQ(Create(trigger, u""), E_ACCESSDENIED);
    EXPECT_EQ(Create(trigger, u"root"), E_ACCESSDENIED);
    EXPECT_TRUE(FAILED(Create(trigger, u"no-such-kv-user")));
    EXPECT_EQ(Create(trigger, u"nobody"), S_OK);
}

class ServiceProbe : public testing::Test {
  protected:
    void SetUp() override { SetSchedulerConfig(env.config); }
    // A running daemon holds its pid file locked; a stopped one left it.
    void Running(bool running) {
        // The pid file holds this process's id; a running daemon is shown by holding the file
        // locked through lock until TearDown, a stopped one by leaving it unlocked.
        WriteWholeFile(env.config.cronPidFile, std::to_string(getpid()) + "\n");
        if (running) {
            lock = open(env.config.cronPidFile.c_str(), O_RDONLY);
            ASSERT_EQ(flock(lock, LOCK_EX), 0);
        }
    }
    void TearDown() override {
        if (lock >= 0)
            close(lock);
    }
    int lock = -1;
    // Changes the caller and passes the configuration on again.
    void Caller(const char* user) {
        env.config.callerUid = getpwnam(user)->pw_uid;
        SetSchedulerConfig(env.config);
    }
    // A daemon that leaves a mark where it ran.
    void Daemon(const std::string& path) {
        env.config.cronDaemon = path;
        SetSchedulerConfig(env.config);
        // The script touches "started" under the root, which Started checks for.
        WriteWholeFile(path, "#!/bin/sh\n/usr/bin/touch '" + env.root + "/started'\n", 0755);
    }
    bool Started() const { return FileExists(env.root + "/started"); }
    PrivateScheduler env;
};

TEST_F(ServiceProbe, ARunningDaemonIsEnoughForAnyone) {
    Running(true);
    Caller("nobody");
    // With the daemon running, nobody gets 0, and so does root with a daemon path set, without the
    // daemon being started.
    EXPECT_EQ(StartSchedulerServiceFor(2), 0);
    Caller("root");
    Daemon(env.root + "/cron");
    EXPECT_EQ(StartSchedulerService(), 0);
    EXPECT_FALSE(Started());
}

TEST_F(ServiceProbe, AStoppedDaemonIsStartedOnlyByRoot) {
    Running(false);
    Daemon(env.root + "/cron");
    Caller("nobody");
    // With the daemon stopped, nobody gets -1 and nothing starts; root starts it and gets 0.
    EXPECT_EQ(StartSchedulerServiceFor(2), -1);
    EXPECT_FALSE(Started());
    Caller("root");
    EXPECT_EQ(StartSchedulerServiceFor(2), 0);
    EXPECT_TRUE(Started());
}

TEST_F(ServiceProbe, TheStartedDaemonKeepsNoneOfTheCallersFiles) {
    Running(false);
    const std::string daemon = env.root + "/cron";
    env.config.cronDaemon = daemon;
    SetSchedulerConfig(env.config);
    // The script writes "leaked" if it still has descriptor 57 open, and writes "checked" in every
    // case.
    WriteWholeFile(daemon,
                   "#!/bin/sh\n[ -e /proc/$$/fd/57 ] && echo leaked > '" + env.root +
                       "/fd'\n"
                       "echo checked >> '" +
                       env.root + "/fd'\n",
                   0755);
    const int inherited = open("/dev/null", O_RDONLY);
    // dup2 leaves descriptor 57 without close-on-exec when the daemon starts; only "checked" may
    // be found afterwards.
    ASSERT_EQ(dup2(inherited, 57), 57);
    EXPECT_EQ(StartSchedulerServiceFor(2), 0);
    close(57);
    close(inherited);
    EXPECT_EQ(ReadWholeFile(env.root + "/fd"), "checked\n");
}

TEST_F(ServiceProbe, ADaemonThatCannotStartGivesItsError) {
    Running(false);
    env.config.cronDaemon = env.root + "/no-cron";
    SetSchedulerConfig(env.config);
    // A missing daemon program gives ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(StartSchedulerServiceFor(2), static_cast<int>(ERROR_FILE_NOT_FOUND));
}

// A daemon start that never comes back is stopped after the limit, its
// helpers with it, and the failure names the program.
TEST_F(ServiceProbe, ADaemonStartThatHangsTimesOutNamingTheProgram) {
    Running(false);
    const std::string daemon = env.root + "/cron";
    env.config.cronDaemon = daemon;
    env.config.programTimeLimit = std::chrono::milliseconds(300);
    SetSchedulerConfig(env.config);
    // The script starts a background sleep and then sleeps itself, so neither it nor its helper
    // finishes within the 300 ms limit.
    WriteWholeFile(daemon, "#!/bin/sh\nsleep 600 &\nsleep 600\n", 0755);
    // Cleared first, so the failure text checked below is the one this call sets.
    ClearSchedulerFailure();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(StartSchedulerServiceFor(2), 1053);
    // Far below the ten minutes of the sleeps, so the start was cut off at the limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(LastSchedulerFailure(),
              "\"" + daemon + "\" did not finish within 300 ms and was stopped.");
}

// The older family starts its agent program from the search path.
TEST_F(ServiceProbe, TheAgentOfTheOlderFamilyIsSearchedAndStarted) {
    const char* saved = std::getenv("PATH");
    const std::string oldPath = saved ? saved : "";
    // The search path holds only the fixture root, so the first start finds no mstask.exe.
    setenv("PATH", env.root.c_str(), 1);
    EXPECT_EQ(StartSchedulerServiceFor(1), static_cast<int>(ERROR_FILE_NOT_FOUND));
    Daemon(env.root + "/mstask.exe");
    EXPECT_EQ(StartSchedulerServiceFor(1), 0);
    setenv("PATH", oldPath.c_str(), 1);
    // The mark is awaited for up to ten seconds rather than checked once; PATH has already been
    // restored by then.
    EXPECT_TRUE(WaitUntil([this] { return Started(); }, std::chrono::seconds(10)));
}

} // namespace
