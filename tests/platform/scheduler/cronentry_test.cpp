/*
 * Checks how one scheduler trigger becomes the five time fields of a crontab line (CronSchedule),
 * and how a schedule, the runner and an item path become a full crontab line (CronLine). Each
 * table pairs a trigger built by the local helpers with the exact text expected. Refusal cases
 * also require the output string to be left as it was, so a failed conversion never hands back
 * part of a line. The year and the begin date are not in the cron fields; the runner's DecideRun
 * applies them when cron starts it.
 */
#include "schedfixture.h"

#include "platform/scheduler/cronentry.h"

#include <gtest/gtest.h>

namespace {

// Shorthand for BaseTrigger, so every trigger here shares its fixed begin date; the once case's
// day field 16 and month field 12 come from it.
TASK_TRIGGER Trigger(TASK_TRIGGER_TYPE type, WORD hour, WORD minute) {
    return BaseTrigger(type, hour, minute);
}

// Overrides WeeklyTrigger's interval of 1 so the refusal table can build intervals of 0 and 2; by
// default it gives the minute and hour fields "30 6".
TASK_TRIGGER Weekly(WORD days, WORD hour = 6, WORD minute = 30, WORD weeks = 1) {
    TASK_TRIGGER t = WeeklyTrigger(days, hour, minute);
    t.Type.Weekly.WeeksInterval = weeks;
    return t;
}

// Bit n of days is day n+1 (1u << 30 is day 31), and bit n of months is month n+1, so 0x801 gives
// "1,12"; the time is fixed at 23:59.
TASK_TRIGGER Monthly(DWORD days, WORD months = TASK_ALL_MONTHS) {
    TASK_TRIGGER t = Trigger(TASK_TIME_TRIGGER_MONTHLYDATE, 23, 59);
    t.Type.MonthlyDate.rgfDays = days;
    t.Type.MonthlyDate.rgfMonths = months;
    return t;
}

// what is printed with every failed expectation, naming the case among the table's rows.
struct ScheduleCase {
    const char* what;
    TASK_TRIGGER trigger;
    const char* schedule;
};

TEST(CronSchedule, TriggersBecomeCronFields) {
    // Weekday bits map to cron's numbering with Sunday as 0, listed in ascending order whatever
    // the bit order: Monday|Sunday gives "0,1", and all seven bits are listed rather than
    // collapsed to "*". A logon trigger fires every minute and leaves the decision to the runner.
    const ScheduleCase cases[] = {
        {"once: its date, every year (the runner keeps the year)",
         Trigger(TASK_TIME_TRIGGER_ONCE, 14, 5),
         "5 14 16 12 *"},
        {"startup", Trigger(TASK_EVENT_TRIGGER_AT_SYSTEMSTART, 0, 0), "@reboot"},
        {"logon: checked each minute", Trigger(TASK_EVENT_TRIGGER_AT_LOGON, 0, 0), "* * * * *"},
        {"daily with Monday and Sunday", Weekly(TASK_MONDAY | TASK_SUNDAY), "30 6 * * 0,1"},
        {"weekly on Sunday alone", Weekly(TASK_SUNDAY, 0, 0), "0 0 * * 0"},
        {"weekly on Saturday alone", Weekly(TASK_SATURDAY), "30 6 * * 6"},
        {"every day of the week", Weekly(0x7F), "30 6 * * 0,1,2,3,4,5,6"},
        {"monthly on day 1", Monthly(1u << 0), "59 23 1 1,2,3,4,5,6,7,8,9,10,11,12 *"},
        {"monthly on day 31", Monthly(1u << 30), "59 23 31 1,2,3,4,5,6,7,8,9,10,11,12 *"},
        {"monthly, two days, two months", Monthly(0x5, 0x801), "59 23 1,3 1,12 *"},
    };
    // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it.
    for (const ScheduleCase& c : cases) {
        std::string schedule;
        EXPECT_EQ(CronSchedule(c.trigger, &schedule), S_OK) << c.what;
        EXPECT_EQ(schedule, c.schedule) << c.what;
    }
}

struct RefusedCase {
    const char* what;
    TASK_TRIGGER trigger;
};

// The trigger is taken by value, so the shared once base is never changed and each row differs
// from it in exactly one field.
TASK_TRIGGER With(TASK_TRIGGER t, void (*change)(TASK_TRIGGER&)) {
    change(t);
    return t;
}

TEST(CronSchedule, RefusesWhatCronCannotCarryOut) {
    const TASK_TRIGGER once = Trigger(TASK_TIME_TRIGGER_ONCE, 6, 30);
    // Cron has no every-second-week or repetition, so a week interval other than 1, repetition
    // minutes and any flag are refused. cbTriggerSize must equal the struct's size. Hour must be 0
    // to 23 and minute 0 to 59. The begin date must be a real calendar day: 2100 is a century year
    // not divisible by 400, so it has no 29 February, and an all-zero date is refused.
    const RefusedCase cases[] = {
        {"weekly without a day", Weekly(0)},
        {"a day bit beyond Saturday", Weekly(0x80)},
        {"every second week", Weekly(TASK_MONDAY, 6, 30, 2)},
        {"a week interval of 0", Weekly(TASK_MONDAY, 6, 30, 0)},
        {"monthly without a day", Monthly(0)},
        {"monthly without a month", Monthly(1, 0)},
        {"a day 32", Monthly(1u << 31)},
        {"a month bit beyond December", Monthly(1, 0x1000)},
        {"a daily trigger type", Trigger(TASK_TIME_TRIGGER_DAILY, 6, 30)},
        {"an idle trigger", Trigger(TASK_EVENT_TRIGGER_ON_IDLE, 0, 0)},
        {"a wrong record size", With(once, [](TASK_TRIGGER& t) { t.cbTriggerSize = 40; })},
        {"hour 24", With(once, [](TASK_TRIGGER& t) { t.wStartHour = 24; })},
        {"minute 60", With(once, [](TASK_TRIGGER& t) { t.wStartMinute = 60; })},
        {"month 13", With(once, [](TASK_TRIGGER& t) { t.wBeginMonth = 13; })},
        {"31 November", With(once, [](TASK_TRIGGER& t) { t.wBeginMonth = 11, t.wBeginDay = 31; })},
        {"29 February of 2100",
         With(once,
              [](TASK_TRIGGER& t) { t.wBeginYear = 2100, t.wBeginMonth = 2, t.wBeginDay = 29; })},
        {"no begin date at all",
         With(once, [](TASK_TRIGGER& t) { t.wBeginYear = t.wBeginMonth = t.wBeginDay = 0; })},
        {"a repetition",
         With(once, [](TASK_TRIGGER& t) { t.MinutesInterval = 10, t.MinutesDuration = 60; })},
        {"a flag", With(once, [](TASK_TRIGGER& t) { t.rgFlags = 1; })},
    };
    for (const RefusedCase& c : cases) {
        // Preset so the check below proves that a refusal writes nothing into the output.
        std::string schedule = "untouched";
        EXPECT_TRUE(FAILED(CronSchedule(c.trigger, &schedule))) << c.what;
        EXPECT_EQ(schedule, "untouched") << c.what;
    }
}

// 2028 is divisible by 4, so 29 February is accepted here, unlike the 2100 row among the refusals;
// the fields carry only day 29 and month 2.
TEST(CronSchedule, LeapDayIsABeginDate) {
    TASK_TRIGGER t = Trigger(TASK_TIME_TRIGGER_ONCE, 0, 0);
    t.wBeginYear = 2028;
    t.wBeginMonth = 2;
    t.wBeginDay = 29;
    std::string schedule;
    EXPECT_EQ(CronSchedule(t, &schedule), S_OK);
    EXPECT_EQ(schedule, "0 0 29 2 *");
}

// Cron turns "\%" into "%" and "\\" into "\" before the shell sees the line.
TEST(CronLine, QuotesForTheShellAndEscapesPercentAndBackslash) {
    std::string line;
    // Shell quoting is applied first and cron escaping over its result. The apostrophe becomes
    // '\'' and that backslash is then doubled. The path's \% becomes \\\%: the backslash is
    // doubled and the percent gets a backslash. Cron reduces these back to '\'' and \%, so the
    // shell receives the exact path; output and errors go to /dev/null.
    ASSERT_EQ(CronLine("0 6 * * 1", "/opt/kv run/taskrun", "/var/it's 100\\%/A.job", &line), S_OK);
    EXPECT_EQ(line,
              "0 6 * * 1 '/opt/kv run/taskrun' '/var/it'\\\\''s 100\\\\\\%/A.job' >/dev/null 2>&1");
}

TEST(CronLine, RefusesLineBreaksAndOverlongLines) {
    std::string line = "untouched";
    // A line break in the path would make its tail a second crontab line of its own, so it is
    // refused with E_INVALIDARG.
    EXPECT_EQ(CronLine("@reboot", "/bin/taskrun", "/a\n* * * * * evil", &line), E_INVALIDARG);
    // A path of 1001 characters makes the line too long; only failure is checked here, not the
    // code.
    EXPECT_TRUE(FAILED(CronLine("@reboot", "/bin/taskrun", "/" + std::string(1000, 'a'), &line)));
    EXPECT_EQ(line, "untouched");
}

} // namespace
