#pragma once
// The schedule as the settings store takes it and gives it back, in one
// record: the numbers widened to int (type and weekly day sign-extended from
// the byte the store keeps), the texts copied out of the store.

#include <string>

struct StoredSchedule {
    unsigned char enabled = 0;
    int type = 0; // 0 Once, 1 Startup, 2 Logon, 3 Daily, 4 Weekly, 5 Monthly
    int hour = 0;
    int minute = 0;
    int day = 0; // the date of a "Once" job
    int month = 0;
    int year = 0;
    int dayFlags[7] = {}; // Monday first
    int weekDay = 0;      // 0 Monday to 6 Sunday
    int monthDay = 0;
    std::string user; // "localsys": the Local System account
    std::string password;
};
