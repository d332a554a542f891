/*
 * Converts between calendar values and the framework's double day count. Dates are encoded by
 * counting days since 1 January of year 1 on the proleptic Gregorian calendar and subtracting the
 * count of day zero. Times are encoded as milliseconds over 86,400,000. Decoding truncates the
 * value for the day, walks years and then months in SplitDays, and takes the absolute fraction for
 * the time. Now reads the local clock and encodes it to whole seconds.
 */
#include "platform/vcl/datetime.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

constexpr double kMsPerDay = 86400000.0;

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Days from 1 January of year 1 to the given date (proleptic Gregorian).
long long DayNumber(int y, int m, int d) {
    long long yy = y - 1;
    // Counts the leap days of all whole years before y. For y = 2000, yy = 1999 gives 729635 + 499
    // - 19 + 4 = 730119.
    long long n = yy * 365 + yy / 4 - yy / 100 + yy / 400;
    for (int i = 1; i < m; ++i)
        n += DaysInMonth(y, i);
    return n + d - 1;
}

// Subtracted when encoding, so 30 December 1899 becomes 0 and 1 January 1900 becomes 2.
const long long kDayZero = DayNumber(1899, 12, 30);

void SplitDays(long long number, int& y, int& m, int& d) {
    // The guess can never overshoot, because no year exceeds 366 days. The loop then only has to
    // step forward to the right year.
    y = static_cast<int>(number / 366) + 1;
    while (DayNumber(y + 1, 1, 1) <= number)
        ++y;
    long long rest = number - DayNumber(y, 1, 1);
    m = 1;
    while (rest >= DaysInMonth(y, m))
        rest -= DaysInMonth(y, m++);
    d = static_cast<int>(rest) + 1;
}

// Milliseconds of the day of a value; negative values count their
// fraction away from day zero, as the framework does.
long long DayMs(double value) {
    // The absolute fraction means -1.25 and 1.25 both decode as 06:00.
    double frac = std::fabs(value - std::trunc(value));
    long long ms = std::llround(frac * kMsPerDay);
    // A fraction just below 1 can round up to a full day, which would give hour 24. It is held at
    // 23:59:59.999 instead.
    return ms >= 86400000 ? 86399999 : ms;
}

} // namespace

TDateTime TDateTime::DatePart() const {
    return std::trunc(val);
}

TDateTime TDateTime::TimePart() const {
    return std::fabs(val - std::trunc(val));
}

String TDateTime::DateString() const {
    Word y, m, d;
    DecodeDate(*this, y, m, d);
    char buf[32];
    // Day first, then month, then a four-digit year, e.g. 05/03/2024.
    std::snprintf(buf, sizeof buf, "%02u/%02u/%04u", d, m, y);
    return buf;
}

String TDateTime::TimeString() const {
    Word h, mi, s, ms;
    DecodeTime(*this, h, mi, s, ms);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", h, mi, s);
    return buf;
}

bool IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
    if (!IsValidDate(year, month, day))
        return false;
    out = static_cast<double>(DayNumber(year, month, day) - kDayZero);
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& out) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        msec < 0 || msec > 999)
        return false;
    out = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / kMsPerDay;
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime out;
    if (!TryEncodeDate(year, month, day, out))
        throw EConvertError("Invalid argument to date encode");
    return out;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
    TDateTime out;
    if (!TryEncodeTime(hour, minute, second, msec, out))
        throw EConvertError("Invalid argument to time encode");
    return out;
}

void DecodeDate(TDateTime value, Word& year, Word& month, Word& day) {
    int y, m, d;
    // trunc rounds toward zero, so -1.25 decodes as day -1, which is 29 December 1899.
    SplitDays(kDayZero + static_cast<long long>(std::trunc(value.Val())), y, m, d);
    year = static_cast<Word>(y);
    month = static_cast<Word>(m);
    day = static_cast<Word>(d);
}

void DecodeTime(TDateTime value, Word& hour, Word& minute, Word& second, Word& msec) {
    long long ms = DayMs(value.Val());
    hour = static_cast<Word>(ms / 3600000);
    minute = static_cast<Word>(ms / 60000 % 60);
    second = static_cast<Word>(ms / 1000 % 60);
    msec = static_cast<Word>(ms % 1000);
}

int DayOfWeek(TDateTime value) {
    // Day zero, 30 December 1899, was a Saturday.
    long long days = static_cast<long long>(std::trunc(value.Val()));
    // Day 0 gives (0+6)%7+1 = 7, Saturday. The second modulo keeps negative days in range: day -7
    // gives -1, then 6, then 7.
    return static_cast<int>(((days + 6) % 7 + 7) % 7) + 1;
}

TDateTime Now() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    // This is the POSIX reentrant form, which fills the caller's struct rather than a shared
    // static one.
    localtime_r(&t, &local);
    // Milliseconds are passed as 0, so Now has one-second resolution.
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           EncodeTime(local.tm_hour, local.tm_min, local.tm_sec, 0);
}

TDateTime Date() {
    return Now().DatePart();
}

TDateTime Time() {
    return Now().TimePart();
}
