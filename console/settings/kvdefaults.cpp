#include "console/settings/kvdatahandler.h"

#include <ctime>

namespace {

struct tm LocalToday() {
    std::time_t now = std::time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    return local;
}

} // namespace

// Leaves the SMTP authentication, the old-patches flag, the destination texts
// and both product lists as they are: the defaults only replace what a failed
// read of the settings file may have left half set.
void kvdatahandler::DefaultSettings(
    char driveLetter, const char* directory, int day, int month, int year, int hour, int minute) {
    static const int kNoIds[1] = {};
    SetUserId("");
    SetPassword("", 0);
    SetProxy(0, "", 8080);
    SetFirewall(0);
    SetSmtpServer("", 25);
    SetSelectedIds(0, kNoIds);
    for (int32_t& id : params.selectedids)
        id = 0;
    struct tm today = LocalToday();
    SetDateFilter(1, today.tm_mday, today.tm_mon + 1, today.tm_year + 1900, 0, day, month, year);
    params.actioncount = 0;
    params.actioncodes[0] = params.actioncodes[1] = 0;
    params.mailsender[0] = '\0';
    params.destcount = 0;
    SetDownloadDir(directory, driveLetter);
    StoredSchedule schedule;
    schedule.hour = hour;
    schedule.minute = minute;
    schedule.day = day;
    schedule.month = month;
    schedule.year = year;
    schedule.monthDay = 1;
    schedule.user = "localsys";
    SetSchedule(schedule);
    SetViewMode(0);
}
