/*
 * Holds every configured value in fixed-size buffers, with text fields of 1024 bytes, plus the two
 * growable product lists. Counts such as idcount, actioncount and destcount say how much of their
 * arrays is in use, and the store clamps them to the limits below. Enum values are stored as plain
 * integers.
 */
#pragma once
// The settings record: every value the administrator configures, in fixed
// buffers, and the two product lists. The store (kvdatahandler) owns it.

#include "console/settings/prodinfo.h"

#include <cstdint>
#include <vector>

constexpr int kSettingsTextSize = 1024;
// One byte larger than the other text fields; the setters and getters use this size for the
// destination buffers.
constexpr int kDestinationSize = 1025;
constexpr int kMaxSelectedIds = 10000;
// Upper bounds that the store clamps idcount, actioncount and destcount to.
constexpr int kMaxActionCodes = 2;
constexpr int kMaxDestinations = 3;

enum SmtpAuthType { AuthNone = 0, AuthPlain = 1, AuthLogin = 2 };
enum ActionCode { ActionMail = 1, ActionDownload = 2 };
// SchedOnce is 0 and the rest follow as 1 to 5; the value is stored in the one-byte schedtype.
enum ScheduleType {
    SchedOnce = 0,
    SchedStartup,
    SchedLogon,
    SchedDaily,
    SchedWeekly,
    SchedMonthly
};

struct kvparameters {
    char serviceuser[kSettingsTextSize];
    char servicepassword[kSettingsTextSize];
    int32_t showpassword;
    // Byte flags; the store folds useproxy to 0 or 1 but stores behindfirewall as given.
    unsigned char behindfirewall;
    unsigned char useproxy;
    char proxyserver[kSettingsTextSize];
    int32_t proxyport;
    char smtpserver[kSettingsTextSize];
    int32_t smtpport;
    int32_t smtpauth;
    char smtpuser[kSettingsTextSize];
    char smtppassword[kSettingsTextSize];
    int32_t idcount;
    int32_t selectedids[kMaxSelectedIds];
    int32_t sinceon;
    int32_t untilon;
    int32_t sinceday, sincemonth, sinceyear;
    int32_t untilday, untilmonth, untilyear;
    int32_t oldpatches;
    int32_t actioncount;
    int32_t actioncodes[kMaxActionCodes];
    char mailsender[kSettingsTextSize];
    int32_t destcount;
    char* destbuffers[kMaxDestinations]; // owned by the store
    char downloaddir[kSettingsTextSize];
    int32_t downloaddrive;
    unsigned char schedenabled;
    signed char schedtype;
    int32_t schedhour, schedminute;
    int32_t schedday, schedmonth, schedyear;
    int32_t scheddays[7];     // Monday first
    signed char schedweekday; // 0 Monday to 6 Sunday
    int32_t schedmonthday;
    char runasuser[kSettingsTextSize];
    char runaspassword[kSettingsTextSize];
    int32_t viewmode;
    // Unlike the fixed fields, these lists grow with each product added.
    std::vector<prodinfo> knownproducts;
    std::vector<prodinfo> handledproducts;
};
