#include "platform/scheduler/jobrun.h"

#include "platform/win/cmdline.h"
#include "platform/win/rootrun.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <unistd.h>
#include <utmpx.h>

namespace {

long DateNumber(int year, int month, int day) {
    return (static_cast<long>(year) * 100 + month) * 100 + day;
}

bool RunsAsCurrentUser(const WorkItemRecord& item) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
    return found != nullptr && item.account == found->pw_name;
}

// Run as root, the work item and the program it names must be beyond the
// reach of every other account: whoever could replace either would have
// their program run as root. A refusal is the runner's one message.
bool RootMayRun(const std::string& path) {
    const std::string refusal = RootRunRefusal(path);
    if (!refusal.empty())
        std::fprintf(stderr, "taskrun: %s\n", refusal.c_str());
    return refusal.empty();
}

} // namespace

RunVerdict DecideRun(const WorkItemRecord& item, const std::tm& now, int64_t newestLogon) {
    if (!item.hasTrigger)
        return RunVerdict::NoTrigger;
    const TASK_TRIGGER& t = item.trigger;
    const int year = now.tm_year + 1900;
    if (DateNumber(year, now.tm_mon + 1, now.tm_mday) <
        DateNumber(t.wBeginYear, t.wBeginMonth, t.wBeginDay))
        return RunVerdict::BeforeBeginDate;
    if (t.TriggerType == TASK_TIME_TRIGGER_ONCE && year != t.wBeginYear)
        return RunVerdict::OtherYear;
    if (t.TriggerType == TASK_EVENT_TRIGGER_AT_LOGON && newestLogon <= item.logonSeen)
        return RunVerdict::NoNewLogon;
    return RunVerdict::Run;
}

int64_t NewestLogon(const std::string& loginRecords, const std::string& user) {
    if (utmpxname(loginRecords.c_str()) != 0)
        return 0;
    int64_t newest = 0;
    setutxent();
    while (const utmpx* entry = getutxent()) {
        if (entry->ut_type == USER_PROCESS &&
            std::strncmp(entry->ut_user, user.c_str(), sizeof entry->ut_user) == 0 &&
            entry->ut_tv.tv_sec > newest)
            newest = entry->ut_tv.tv_sec;
    }
    endutxent();
    return newest;
}

std::vector<std::string> WorkItemCommand(const WorkItemRecord& item) {
    std::vector<std::string> command;
    if (!item.interpreter.empty())
        command = {item.interpreter, "/c"};
    command.push_back(item.application);
    if (!item.parameters.empty()) {
        // The parameters are a command line's tail; a stand-in program name
        // in front lets the splitter treat every word as an argument.
        std::vector<std::string> words = SplitCommandLine("x " + item.parameters);
        command.insert(command.end(), words.begin() + 1, words.end());
    }
    return command;
}

int RunWorkItemFile(const std::string& file, const std::string& loginRecords) {
    WorkItemRecord item;
    if (!RootMayRun(file) || !ReadWorkItemFile(file, &item) || item.application.empty())
        return 1;
    // An entry left in another account's crontab must not run this item.
    if (!RunsAsCurrentUser(item))
        return 1;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const bool logon = item.hasTrigger && item.trigger.TriggerType == TASK_EVENT_TRIGGER_AT_LOGON;
    int64_t newest = logon ? NewestLogon(loginRecords, item.account) : 0;
    if (DecideRun(item, local, newest) != RunVerdict::Run)
        return 0;
    if (logon) {
        item.logonSeen = newest;
        if (UpdateWorkItemFile(file, item) != 0)
            return 1; // running without the record would run at every minute
    }
    if (!item.workingDirectory.empty() && chdir(item.workingDirectory.c_str()) != 0)
        return 1;
    // The job chain finds its interpreter through COMSPEC, which cron's
    // environment lacks.
    if (!item.interpreter.empty())
        setenv("COMSPEC", item.interpreter.c_str(), 1);
    std::vector<std::string> command = WorkItemCommand(item);
    if (!RootMayRun(command[0]))
        return 1;
    std::vector<char*> argv;
    for (std::string& word : command)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    return 1;
}
