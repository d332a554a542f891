/*
 * Builds the pieces of a log line: the kind label of a code, a 24-character local time, a coded or
 * free-text body, and the whole line with its feed. The weekday and month names come from fixed
 * English tables, not from the locale.
 */
#include "console/settings/logline.h"

#include <cstdio>
#include <cstring>

const char* const LogKindInformations = "Informations  ";

// Upper bounds, checked in order: code 5 gets "Event", 150 "Error", 250 "Mailer Error", 400
// "Server warning", 500 "Server error"; negative codes also get "Event".
const char* LogKind(int code) {
    if (code <= 17)
        return "Event         ";
    if (code <= 199)
        return "Error         ";
    if (code <= 211)
        return "Fendle Error  ";
    if (code <= 317)
        return "Mailer Error  ";
    if (code <= 403)
        return "Server warning";
    return "Server error  ";
}

void LogTimeText(std::time_t when, char* out) {
    static const char kDays[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char kMonths[12][4] = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    struct tm local {};
    localtime_r(&when, &local);
    char text[64] = {};
    // The day is blank-padded to two places, the time fields zero-padded; "%.3s" and the modulos
    // keep each name to three letters from the tables.
    std::snprintf(text,
                  sizeof text,
                  "%.3s %.3s %2d %.2d:%.2d:%.2d %d",
                  kDays[local.tm_wday % 7],
                  kMonths[local.tm_mon % 12],
                  local.tm_mday,
                  local.tm_hour,
                  local.tm_min,
                  local.tm_sec,
                  local.tm_year + 1900);
    // Only the first 24 characters are kept, so a year of more than four digits is cut.
    std::memcpy(out, text, kLogTimeLength);
    out[kLogTimeLength] = '\0';
}

std::string CodedLogBody(int code, const char* text) {
    char number[16];
    // Width 6 with at least three digits: code 7 gives "   007", and the body "   007|Event
    // |text".
    std::snprintf(number, sizeof number, "%6.3d", code);
    return std::string(number) + "|" + LogKind(code) + "|" + text;
}

std::string FreeTextLogBody(const char* text) {
    return std::string("      |") + LogKindInformations + "|" + text;
}

std::string LogLine(const char* timeText, const char* body) {
    std::string line(timeText);
    // An empty body leaves just the time, with no separator.
    if (body[0] != '\0')
        line.append(" | ").append(body);
    return line + "\n";
}
