// Date-time values as the framework counts them: days since
// 30 December 1899 (day zero), the time of day as the fraction.
#pragma once

#include "platform/vcl/sysutils.h"

class TDateTime {
  public:
    TDateTime() = default;
    TDateTime(double value) : val(value) {} // NOLINT: the framework converts freely
    operator double() const { return val; }
    double Val() const { return val; }
    TDateTime DatePart() const; // whole days
    TDateTime TimePart() const; // fraction of the day
    String DateString() const;  // dd/mm/yyyy
    String TimeString() const;  // hh:mm:ss

  private:
    double val = 0;
};

bool IsValidDate(int year, int month, int day);
// Raise EConvertError for values that form no date or time.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& out);
void DecodeDate(TDateTime value, Word& year, Word& month, Word& day);
void DecodeTime(TDateTime value, Word& hour, Word& minute, Word& second, Word& msec);
// 1 = Sunday ... 7 = Saturday, as the framework numbers the days.
int DayOfWeek(TDateTime value);
TDateTime Now();
TDateTime Date();
TDateTime Time();
