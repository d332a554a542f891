/*
 * Turns each obstacle to saving a schedule into a field and a detail text filled from UiTexts.
 * Separate functions check the trigger, the command's directory, the save itself and the account;
 * each returns the first problem it finds, or ScheduleField::None. When root schedules another
 * account, CheckReach shares the job files with it. It then lists every path the job touches with
 * the access it needs and reports the first one the account lacks.
 */
#include "console/ui/schedulecheck.h"

#include "console/settings/programfiles.h"
#include "console/ui/jobshare.h"
#include "console/ui/uitexts.h"
#include "platform/scheduler/account.h"
#include "platform/scheduler/accountreach.h"
#include "platform/scheduler/cronentry.h"
#include "platform/scheduler/failure.h"
#include "platform/scheduler/saveneeds.h"
#include "platform/scheduler/schedconfig.h"
#include "platform/scheduler/widetext.h"
#include "platform/win/environment.h"

#include <unistd.h>
#include <vector>

namespace {

// Only these three types get day or date checks; any other type goes straight to the cron
// conversion.
enum { Daily = 3, Weekly = 4, Monthly = 5 };

ScheduleProblem Problem(ScheduleField field, const std::string& detail = "") {
    return ScheduleProblem{field, detail};
}

// What the job touches as the account, with the words that name each need.
struct Need {
    AccountNeed need;
    const char* verb;
};

bool Exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

std::vector<Need> JobNeeds(const std::string& dir, bool logonTrigger) {
    // The directory must be enterable and writable, the batch file and script data readable, and
    // the runner executable. COMSPEC counts only as an absolute path. The optional programs, the
    // product list and the outputs count only when they already exist.
    std::vector<Need> needs = {{{dir, X_OK | W_OK}, "write in"},
                               {{dir + "/" + JobBatchName, R_OK}, "read"},
                               {{dir + "/" + ScriptDataName, R_OK}, "read"},
                               {{CurrentSchedulerConfig().runnerProgram, X_OK}, "run"}};
    std::optional<std::string> comspec = FindEnvironmentVariable("COMSPEC");
    if (comspec && !comspec->empty() && comspec->front() == '/')
        needs.push_back({{*comspec, X_OK}, "run"});
    for (const char* program : {RunnerProgramName, AgentProgramName})
        if (Exists(dir + "/" + program))
            needs.push_back({{dir + "/" + program, X_OK}, "run"});
    if (Exists(dir + "/" + HandledProductsFileName))
        needs.push_back({{dir + "/" + HandledProductsFileName, R_OK}, "read"});
    for (const char* output :
         {AgentLogName, ProgressLogName, ReportFileName, PatchListFileName, AgentProductsFileName})
        if (Exists(dir + "/" + output))
            needs.push_back({{dir + "/" + output, W_OK}, "write"});
    // The runner keeps the logon it acted on in its work item.
    if (logonTrigger)
        needs.push_back({{CurrentSchedulerConfig().folder, X_OK | W_OK}, "write in"});
    return needs;
}

ScheduleProblem CheckReach(const std::string& user, const std::string& dir, bool logonTrigger) {
    std::vector<Need> needs = JobNeeds(dir, logonTrigger);
    std::vector<AccountNeed> plain;
    for (const Need& n : needs)
        plain.push_back(n.need);
    // Sharing comes before the check, so the account's group can already reach the job files when
    // FirstUnmetNeed tests them.
    ShareJobFiles(dir, user);
    const int unmet = FirstUnmetNeed(user, plain);
    if (unmet == kAllNeedsMet)
        return Problem(ScheduleField::None);
    if (unmet == kNeedsNotChecked)
        return Problem(ScheduleField::Account);
    // unmet is an index into needs, which plain mirrors one for one, so the verb and path of the
    // same entry fill the detail.
    const Need& n = needs[static_cast<size_t>(unmet)];
    return Problem(ScheduleField::AccountReach,
                   Filled(UiTexts.ScheduleAccountReachDetail, {user, n.verb, n.need.path}));
}

} // namespace

std::string Filled(const std::string& text, const std::vector<std::string>& values) {
    std::string out;
    size_t next = 0;
    // Replaces each "%s" in turn. Once the values run out, the rest stay literal, and values left
    // over are dropped: "read %s in %s" with {"a"} gives "read a in %s".
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "%s") == 0 && next < values.size()) {
            out += values[next++];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

ScheduleProblem CheckScheduleTrigger(int type,
                                     const StoredSchedule& s,
                                     const TASK_TRIGGER& trigger,
                                     const std::string& monthDayText) {
    if (type == Monthly && (s.monthDay < 1 || s.monthDay > 31))
        return Problem(ScheduleField::MonthDay,
                       Filled(UiTexts.ScheduleMonthDayDetail, {monthDayText}));
    // Daily and weekly both test the trigger's weekly day mask; only the field they report
    // differs.
    if (type == Daily && trigger.Type.Weekly.rgfDaysOfTheWeek == 0)
        return Problem(ScheduleField::DailyDays, UiTexts.ScheduleDailyDaysDetail);
    if (type == Weekly && trigger.Type.Weekly.rgfDaysOfTheWeek == 0)
        return Problem(ScheduleField::WeekDay, UiTexts.ScheduleWeekDayDetail);
    std::string cron;
    if (FAILED(CronSchedule(trigger, &cron)))
        return Problem(ScheduleField::StartDate, UiTexts.ScheduleStartDetail);
    return Problem(ScheduleField::None);
}

ScheduleProblem CheckProgramDirectory(const std::string& directory, const std::string& command) {
    // The command must survive a round trip through UTF-16 and stay within 255 UTF-16 code units.
    // The detail names directory, while the test is on command.
    const std::u16string wide = Utf8ToUtf16(command);
    // A name that is not UTF-8 would reach the scheduler with U+FFFD in it
    // and name a directory that does not exist.
    if (Utf16ToUtf8(wide.c_str()) != command || wide.size() > 255)
        return Problem(ScheduleField::ProgramDirectory,
                       Filled(UiTexts.ScheduleProgramDirDetail, {directory}));
    return Problem(ScheduleField::None);
}

ScheduleProblem CheckScheduleSave(const std::string& command, const std::string& user) {
    const SchedulerConfig& config = CurrentSchedulerConfig();
    CronAccount account;
    // A failed resolution counts as not root, so a save for an account that does not resolve is
    // checked as a non-root job.
    const bool root =
        SUCCEEDED(ResolveAccount(user, config.callerUid, &account)) && account.uid == 0;
    ClearSchedulerFailure();
    if (SUCCEEDED(CheckSaveNeeds(config, command, root)))
        return Problem(ScheduleField::None);
    return Problem(ScheduleField::SaveNeeds,
                   Filled(UiTexts.ScheduleSaveDetail, {LastSchedulerFailure()}));
}

ScheduleProblem
CheckScheduleAccount(const std::string& user, const std::string& directory, bool logonTrigger) {
    const uid_t caller = CurrentSchedulerConfig().callerUid;
    CronAccount account;
    if (FAILED(ResolveAccount(user, caller, &account)))
        return Problem(user.empty() ? ScheduleField::LocalSystem : ScheduleField::Account);
    // The reach check runs only when the caller and the effective user are both root and the job's
    // account is not; every other case passes here.
    if (caller != 0 || account.uid == 0 || geteuid() != 0)
        return Problem(ScheduleField::None);
    return CheckReach(account.user, directory, logonTrigger);
}
