/*
 * Builds a mail Date value from the local clock, with the zone taken as the difference between the
 * local and UTC readings of the same instant.
 */
#include "mailer/compose.h"

#include <cstdio>
#include <cstring>

namespace {

// Local minus UTC in seconds, daylight saving included.
long ZoneOffset(time_t now, struct tm* local) {
    struct tm utc;
    localtime_r(&now, local);
    gmtime_r(&now, &utc);
    struct tm localCopy = *local;
    // With isdst cleared on both copies, mktime reads them alike, so the difference is the gap
    // between the two wall clocks, daylight saving included.
    localCopy.tm_isdst = 0;
    utc.tm_isdst = 0;
    return static_cast<long>(std::difftime(std::mktime(&localCopy), std::mktime(&utc)));
}

long LocalTimeAndOffset(struct tm* local, int* hours, int* minutes) {
    long offset = ZoneOffset(std::time(nullptr), local);
    long sign = offset < 0 ? -1 : 1;
    long magnitude = offset < 0 ? -offset : offset;
    *minutes = static_cast<int>((magnitude / 60) % 60);
    *hours = static_cast<int>((magnitude / 3600) * sign);
    return offset;
}

} // namespace

void GetLocalTimeAndZone(struct tm* local, int* hours, int* minutes) {
    LocalTimeAndOffset(local, hours, minutes);
}

void FormatMailDate(char* buffer, size_t size) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    struct tm local;
    int hours, minutes;
    long offset = LocalTimeAndOffset(&local, &hours, &minutes);
    char zone[16];
    // The sign comes from the offset, since hours alone lose it under an hour: -1800 gives hours
    // 0, minutes 30, printed as -0030.
    std::snprintf(zone,
                  sizeof zone,
                  " %c%02d%02d",
                  offset < 0 ? '-' : '+',
                  hours < 0 ? -hours : hours,
                  minutes);
    // Room is held back for the zone text and terminator so the strcat fits; size must exceed the
    // zone length plus one.
    size_t room = size - std::strlen(zone) - 1;
    std::snprintf(buffer,
                  room,
                  "%s, %02d %s %d %02d:%02d:%02d",
                  kDays[local.tm_wday],
                  local.tm_mday,
                  kMonths[local.tm_mon],
                  local.tm_year + 1900,
                  local.tm_hour,
                  local.tm_min,
                  local.tm_sec);
    std::strcat(buffer, zone);
}
