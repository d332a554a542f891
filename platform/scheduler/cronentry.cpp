#include "platform/scheduler/cronentry.h"

#include "platform/win/lasterror.h"

namespace {

// Debian's cron reads at most this much of one crontab line.
constexpr size_t kMaxCronLine = 999;
constexpr DWORD kAllDays = 0x7FFFFFFFu; // days 1 to 31
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool ValidCommonFields(const TASK_TRIGGER& t) {
    if (t.cbTriggerSize != sizeof(TASK_TRIGGER))
        return false;
    if (t.wBeginYear < 1601 || t.wBeginMonth < 1 || t.wBeginMonth > 12 || t.wBeginDay < 1 ||
        t.wBeginDay > DaysInMonth(t.wBeginYear, t.wBeginMonth))
        return false;
    return t.wStartHour <= 23 && t.wStartMinute <= 59;
}

// The numbers of the set bits of mask, bit 0 counted as first.
std::string BitList(DWORD mask, int first) {
    std::string list;
    for (int bit = 0; bit < 32; ++bit) {
        if (mask & (1u << bit))
            list += (list.empty() ? "" : ",") + std::to_string(bit + first);
    }
    return list;
}

std::string TimeFields(const TASK_TRIGGER& t) {
    return std::to_string(t.wStartMinute) + " " + std::to_string(t.wStartHour);
}

HRESULT WeeklySchedule(const TASK_TRIGGER& t, std::string* schedule) {
    const WEEKLY& w = t.Type.Weekly;
    if (w.WeeksInterval == 0 || w.rgfDaysOfTheWeek == 0 || (w.rgfDaysOfTheWeek & ~0x7Fu) != 0)
        return E_INVALIDARG;
    if (w.WeeksInterval != 1)
        return E_NOTIMPL; // cron has no "every n-th week"
    // The day bits run Sunday (bit 0) to Saturday, as cron counts 0 to 6.
    *schedule = TimeFields(t) + " * * " + BitList(w.rgfDaysOfTheWeek, 0);
    return S_OK;
}

HRESULT MonthlyDateSchedule(const TASK_TRIGGER& t, std::string* schedule) {
    const MONTHLYDATE& m = t.Type.MonthlyDate;
    if (m.rgfDays == 0 || (m.rgfDays & ~kAllDays) != 0 || (m.rgfMonths & 0x0FFF) == 0 ||
        (m.rgfMonths & ~0x0FFFu) != 0)
        return E_INVALIDARG;
    *schedule = TimeFields(t) + " " + BitList(m.rgfDays, 1) + " " + BitList(m.rgfMonths, 1) + " *";
    return S_OK;
}

std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Cron ends the command at a bare "%" and turns "\%" into "%" and "\\" into
// "\"; escaping both keeps every byte of a path. legacyOnlyPercent gives the
// form of entries written before backslashes were escaped.
std::string CronEscaped(const std::string& text, bool legacyOnlyPercent = false) {
    std::string escaped;
    for (char c : text) {
        if (c == '%' || (c == '\\' && !legacyOnlyPercent))
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string CommandTail(const std::string& workItemFile) {
    return ShellQuoted(workItemFile) + " >/dev/null 2>&1";
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

HRESULT CronSchedule(const TASK_TRIGGER& t, std::string* schedule) {
    if (!ValidCommonFields(t))
        return E_INVALIDARG;
    // Repetition, end dates, random delays and disabled triggers are never
    // asked of this scheduler; refusing them beats ignoring them.
    if (t.MinutesDuration != 0 || t.MinutesInterval != 0 || t.rgFlags != 0 ||
        t.wRandomMinutesInterval != 0)
        return E_NOTIMPL;
    switch (t.TriggerType) {
    case TASK_TIME_TRIGGER_ONCE:
        *schedule = TimeFields(t) + " " + std::to_string(t.wBeginDay) + " " +
                    std::to_string(t.wBeginMonth) + " *";
        return S_OK;
    case TASK_TIME_TRIGGER_WEEKLY:
        return WeeklySchedule(t, schedule);
    case TASK_TIME_TRIGGER_MONTHLYDATE:
        return MonthlyDateSchedule(t, schedule);
    case TASK_EVENT_TRIGGER_AT_SYSTEMSTART:
        *schedule = "@reboot";
        return S_OK;
    case TASK_EVENT_TRIGGER_AT_LOGON:
        *schedule = "* * * * *"; // the runner looks for a new logon each minute
        return S_OK;
    default:
        return E_NOTIMPL;
    }
}

HRESULT CronLine(const std::string& schedule,
                 const std::string& runner,
                 const std::string& workItemFile,
                 std::string* line) {
    for (const std::string* text : {&runner, &workItemFile}) {
        if (text->find_first_of("\r\n", 0) != std::string::npos ||
            text->find('\0') != std::string::npos)
            return E_INVALIDARG;
    }
    std::string command = ShellQuoted(runner) + " " + CommandTail(workItemFile);
    std::string whole = schedule + " " + CronEscaped(command);
    if (whole.size() > kMaxCronLine)
        return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    *line = whole;
    return S_OK;
}

bool IsCronLineOf(const std::string& line, const std::string& workItemFile) {
    if (line.empty() || line[0] == '#')
        return false;
    const std::string tail = CommandTail(workItemFile);
    return EndsWith(line, " " + CronEscaped(tail)) || EndsWith(line, " " + CronEscaped(tail, true));
}
