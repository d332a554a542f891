/*
 * Reads and writes the work item file, a list of key=value lines ended by CRLF. WorkItemText
 * serialises a record. ParseFields splits a stream into a key map, which ReadWorkItem and
 * ParseTrigger turn back into a record; file and in-memory text take the same path. Writes replace
 * the whole file through ReplaceFileAtomically. ReadWorkItemAccount reads only the account line,
 * without parsing the rest.
 */
#include "platform/scheduler/workitemfile.h"

#include "platform/posix/replacefile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Fields = std::map<std::string, std::string>;

std::string Number(int64_t value) {
    return std::to_string(value);
}

} // namespace

std::string WorkItemText(const WorkItemRecord& r) {
    const TASK_TRIGGER& t = r.trigger;
    std::string text;
    auto add = [&text](const char* key, const std::string& value) {
        text += std::string(key) + "=" + value + "\r\n";
    };
    add("Application", r.application);
    add("WorkingDirectory", r.workingDirectory);
    add("Parameters", r.parameters);
    add("Comment", r.comment);
    add("Account", r.account);
    add("Interpreter", r.interpreter);
    add("LogonSeen", Number(r.logonSeen));
    // Trigger keys appear only when there is a trigger, and ReadWorkItem uses the presence of
    // TriggerType to restore hasTrigger.
    if (!r.hasTrigger)
        return text;
    add("TriggerType", Number(t.TriggerType));
    add("BeginDate",
        Number(t.wBeginYear) + "-" + Number(t.wBeginMonth) + "-" + Number(t.wBeginDay));
    add("StartTime", Number(t.wStartHour) + ":" + Number(t.wStartMinute));
    // The union's Weekly and MonthlyDate members overlap, so all four keys are written whatever
    // the type; ParseTrigger reads back only the pair that the type selects.
    add("WeeksInterval", Number(t.Type.Weekly.WeeksInterval));
    add("DaysOfTheWeek", Number(t.Type.Weekly.rgfDaysOfTheWeek));
    add("Days", Number(t.Type.MonthlyDate.rgfDays));
    add("Months", Number(t.Type.MonthlyDate.rgfMonths));
    return text;
}

namespace {

// The fields of an open stream, which it closes; false for no stream.
bool ParseFields(FILE* file, Fields* fields) {
    if (file == nullptr)
        return false;
    char* line = nullptr;
    size_t capacity = 0;
    bool ok = true;
    // The value is everything after the first '=', so it may contain '='. A line without '=' fails
    // the whole parse, and a repeated key keeps its last value.
    while (ok && getline(&line, &capacity, file) >= 0) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        size_t eq = text.find('=');
        ok = eq != std::string::npos;
        if (ok)
            (*fields)[text.substr(0, eq)] = text.substr(eq + 1);
    }
    std::free(line);
    std::fclose(file);
    return ok;
}

WORD Word(const std::string& text) {
    // Text that is not a number gives 0, and values wrap at 16 bits: "70000" becomes 4464.
    return static_cast<WORD>(std::strtoul(text.c_str(), nullptr, 10));
}

bool ParseTrigger(Fields& f, TASK_TRIGGER* t) {
    *t = TASK_TRIGGER{};
    t->cbTriggerSize = sizeof(TASK_TRIGGER);
    unsigned year, month, day, hour, minute;
    // operator[] inserts an empty value for a missing key, which sscanf then rejects, so a trigger
    // without a date or time fails.
    if (std::sscanf(f["BeginDate"].c_str(), "%u-%u-%u", &year, &month, &day) != 3 ||
        std::sscanf(f["StartTime"].c_str(), "%u:%u", &hour, &minute) != 2)
        return false;
    t->wBeginYear = static_cast<WORD>(year);
    t->wBeginMonth = static_cast<WORD>(month);
    t->wBeginDay = static_cast<WORD>(day);
    t->wStartHour = static_cast<WORD>(hour);
    t->wStartMinute = static_cast<WORD>(minute);
    t->TriggerType = static_cast<TASK_TRIGGER_TYPE>(std::atoi(f["TriggerType"].c_str()));
    if (t->TriggerType == TASK_TIME_TRIGGER_MONTHLYDATE) {
        t->Type.MonthlyDate.rgfDays =
            static_cast<DWORD>(std::strtoul(f["Days"].c_str(), nullptr, 10));
        t->Type.MonthlyDate.rgfMonths = Word(f["Months"]);
    } else {
        t->Type.Weekly.WeeksInterval = Word(f["WeeksInterval"]);
        t->Type.Weekly.rgfDaysOfTheWeek = Word(f["DaysOfTheWeek"]);
    }
    return true;
}

bool ReadWorkItem(FILE* file, WorkItemRecord* record) {
    Fields f;
    if (!ParseFields(file, &f))
        return false;
    *record = WorkItemRecord{};
    record->application = f["Application"];
    record->workingDirectory = f["WorkingDirectory"];
    record->parameters = f["Parameters"];
    record->comment = f["Comment"];
    record->account = f["Account"];
    record->interpreter = f["Interpreter"];
    record->logonSeen = std::strtoll(f["LogonSeen"].c_str(), nullptr, 10);
    record->hasTrigger = f.count("TriggerType") != 0;
    return !record->hasTrigger || ParseTrigger(f, &record->trigger);
}

} // namespace

int WriteWorkItemFile(const std::string& path, const WorkItemRecord& record, uid_t owner) {
    // A temporary name of its own: the console and the runner may write at once.
    ReplaceOptions options;
    // An owner is passed only when it differs from the effective user, so a write for oneself
    // leaves ownership to the process.
    if (owner != geteuid())
        options.owner = owner;
    return ReplaceFileAtomically(path, WorkItemText(record), options);
}

bool ReadWorkItemFile(const std::string& path, WorkItemRecord* record) {
    return ReadWorkItem(std::fopen(path.c_str(), "r"), record);
}

bool ParseWorkItemText(const std::string& text, WorkItemRecord* record) {
    // fmemopen reads the text in place, so ParseWorkItemText checks in-memory text by the same
    // path as a file.
    return ReadWorkItem(fmemopen(const_cast<char*>(text.data()), text.size(), "r"), record);
}

int UpdateWorkItemFile(const std::string& path, const WorkItemRecord& record) {
    return WriteWorkItemFile(path, record, geteuid());
}

bool ReadWorkItemAccount(const std::string& path, std::string* account) {
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        // Only a line ending in the carriage return that WorkItemText writes matches:
        // "Account=backup\r" gives "backup", and the first match wins.
        if (line.compare(0, 8, "Account=") == 0 && line.size() >= 9 && line.back() == '\r') {
            *account = line.substr(8, line.size() - 9);
            return true;
        }
    }
    return false;
}

int MakeFolders(const std::string& path) {
    // Creates each prefix in turn: "/var/sched/items" makes "/var", "/var/sched", then
    // "/var/sched/items"; an existing prefix is skipped.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return errno;
        if (slash == std::string::npos)
            break;
    }
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return errno;
    // A file of that name also gives EEXIST from mkdir, so the final stat tells a directory from a
    // file.
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}
