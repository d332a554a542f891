/*
 * Keeps every console setting in the kvparameters record and moves values in and out through
 * paired setters and getters. Texts go in through SetText, which cuts them at the field's
 * capacity, and come out through GetText, which copies them whole up to the stored terminator.
 * Counts of ids, action codes and destinations are clamped before any copy, so each getter copies
 * only what was stored. Flags given as ints are folded to 0 or 1. The three destination buffers
 * are heap blocks owned by the object from construction to destruction.
 */
#include "console/settings/kvdatahandler.h"

#include "console/settings/textutil.h"

#include <algorithm>
#include <cstring>

namespace {

// The capacity defaults to the 1024-byte text fields, and destinations pass 1025; strlen needs a
// non-null, terminated text.
void SetText(char* field, const char* text, std::size_t capacity = kSettingsTextSize) {
    CopyCut(text, std::strlen(text), field, capacity);
}

// Copies the whole stored text with its terminator, so place must hold the field's size: 1024
// bytes, or 1025 for a destination, as the header requires.
void GetText(char* place, const char* field) {
    std::strcpy(place, field);
}

// Limits a caller's count to [0, capacity]: for the id list, -5 becomes 0 and 12000 becomes 10000,
// so the copy that follows never writes past the array.
int Bounded(int count, int capacity) {
    return std::clamp(count, 0, capacity);
}

// Any nonzero value becomes 1, so 2 and -1 are both stored and reported as 1.
unsigned char AsFlag(int value) {
    return value != 0 ? 1 : 0;
}

} // namespace

kvdatahandler::kvdatahandler() {
    // The trailing () zero-fills each buffer, so a destination that was never set reads back as an
    // empty text.
    for (char*& buffer : params.destbuffers)
        buffer = new char[kDestinationSize]();
}

kvdatahandler::~kvdatahandler() {
    // Each buffer is freed exactly once; the header deletes copying, so no second object shares
    // these pointers.
    for (char*& buffer : params.destbuffers) {
        delete[] buffer;
        buffer = nullptr;
    }
}

void kvdatahandler::SetUserId(const char* user) {
    SetText(params.serviceuser, user);
}

void kvdatahandler::GetUserId(char* user) const {
    GetText(user, params.serviceuser);
}

void kvdatahandler::SetPassword(const char* password, int showInClear) {
    SetText(params.servicepassword, password);
    // showInClear is stored as given, without folding it to 0 or 1.
    params.showpassword = showInClear;
}

void kvdatahandler::GetPassword(char* password, int& showInClear) const {
    GetText(password, params.servicepassword);
    showInClear = params.showpassword;
}

void kvdatahandler::SetFirewall(unsigned char behindFirewall) {
    params.behindfirewall = behindFirewall;
}

void kvdatahandler::GetFirewall(unsigned char& behindFirewall) const {
    behindFirewall = params.behindfirewall;
}

void kvdatahandler::SetProxy(int useProxy, const char* server, int port) {
    params.useproxy = AsFlag(useProxy);
    SetText(params.proxyserver, server);
    params.proxyport = port;
}

void kvdatahandler::GetProxy(int& useProxy, char* server, int& port) const {
    // Folded again on the way out, so the caller sees 0 or 1 even for a byte that SetProxy did not
    // write.
    useProxy = AsFlag(params.useproxy);
    GetText(server, params.proxyserver);
    port = params.proxyport;
}

void kvdatahandler::SetSmtpServer(const char* server, int port) {
    SetText(params.smtpserver, server);
    params.smtpport = port;
}

void kvdatahandler::GetSmtpServer(char* server, int& port) const {
    GetText(server, params.smtpserver);
    port = params.smtpport;
}

void kvdatahandler::SetSmtpAuth(int type, const char* user, const char* password) {
    params.smtpauth = type;
    SetText(params.smtpuser, user);
    SetText(params.smtppassword, password);
}

void kvdatahandler::GetSmtpAuth(int& type, char* user, char* password) const {
    type = params.smtpauth;
    GetText(user, params.smtpuser);
    GetText(password, params.smtppassword);
}

void kvdatahandler::SetSelectedIds(int count, const int* ids) {
    // The stored count is the clamped one, and only that many ids are read from ids; a count of 0
    // or less reads nothing.
    params.idcount = Bounded(count, kMaxSelectedIds);
    std::copy(ids, ids + params.idcount, params.selectedids);
}

void kvdatahandler::GetSelectedIds(int& count, int* ids) const {
    count = params.idcount;
    // ids must have room for the stored count, which is at most 10000.
    std::copy(params.selectedids, params.selectedids + params.idcount, ids);
}

void kvdatahandler::SetDateFilter(unsigned char sinceOn,
                                  int sinceDay,
                                  int sinceMonth,
                                  int sinceYear,
                                  unsigned char untilOn,
                                  int untilDay,
                                  int untilMonth,
                                  int untilYear) {
    params.sinceon = sinceOn;
    params.sinceday = sinceDay;
    params.sincemonth = sinceMonth;
    params.sinceyear = sinceYear;
    params.untilon = untilOn;
    params.untilday = untilDay;
    params.untilmonth = untilMonth;
    params.untilyear = untilYear;
}

void kvdatahandler::GetDateFilter(unsigned char& sinceOn,
                                  int& sinceDay,
                                  int& sinceMonth,
                                  int& sinceYear,
                                  unsigned char& untilOn,
                                  int& untilDay,
                                  int& untilMonth,
                                  int& untilYear) const {
    // The on flags are stored as 32-bit ints but handed back as bytes folded to 0 or 1.
    sinceOn = AsFlag(params.sinceon);
    sinceDay = params.sinceday;
    sinceMonth = params.sincemonth;
    sinceYear = params.sinceyear;
    untilOn = AsFlag(params.untilon);
    untilDay = params.untilday;
    untilMonth = params.untilmonth;
    untilYear = params.untilyear;
}

void kvdatahandler::SetActions(int count, const int* codes) {
    // At most two codes are kept: a count of 3 stores only the first two.
    params.actioncount = Bounded(count, kMaxActionCodes);
    std::copy(codes, codes + params.actioncount, params.actioncodes);
}

void kvdatahandler::GetActions(int& count, int* codes) const {
    count = params.actioncount;
    std::copy(params.actioncodes, params.actioncodes + params.actioncount, codes);
}

void kvdatahandler::SetMailAddresses(const char* sender,
                                     int count,
                                     const char* const* destinations) {
    SetText(params.mailsender, sender);
    // Only the first destcount destinations are read and replaced; buffers beyond the count keep
    // their old text.
    params.destcount = Bounded(count, kMaxDestinations);
    for (int i = 0; i < params.destcount; ++i)
        SetText(params.destbuffers[i], destinations[i], kDestinationSize);
}

void kvdatahandler::GetMailAddresses(char* sender, int& count, char* const* destinations) const {
    GetText(sender, params.mailsender);
    count = params.destcount;
    // Each destinations[i] must hold 1025 bytes, the size of a destination field.
    for (int i = 0; i < params.destcount; ++i)
        GetText(destinations[i], params.destbuffers[i]);
}

void kvdatahandler::SetDownloadDir(const char* directory, int driveLetter) {
    SetText(params.downloaddir, directory);
    params.downloaddrive = driveLetter;
}

void kvdatahandler::GetDownloadDir(char* directory, int& driveLetter) const {
    GetText(directory, params.downloaddir);
    driveLetter = params.downloaddrive;
}

void kvdatahandler::SetSchedule(const StoredSchedule& schedule) {
    params.schedenabled = schedule.enabled;
    // The type and the weekly day are narrowed to one signed byte each; the ScheduleType values
    // and the weekdays 0 to 6 fit.
    params.schedtype = static_cast<signed char>(schedule.type);
    params.schedhour = schedule.hour;
    params.schedminute = schedule.minute;
    params.schedday = schedule.day;
    params.schedmonth = schedule.month;
    params.schedyear = schedule.year;
    // Exactly seven day flags are copied, Monday first, so dayFlags must hold seven.
    std::copy(schedule.dayFlags, schedule.dayFlags + 7, params.scheddays);
    params.schedweekday = static_cast<signed char>(schedule.weekDay);
    params.schedmonthday = schedule.monthDay;
    SetText(params.runasuser, schedule.user.c_str());
    SetText(params.runaspassword, schedule.password.c_str());
}

StoredSchedule kvdatahandler::Schedule() const {
    StoredSchedule s;
    s.enabled = params.schedenabled;
    s.type = params.schedtype;
    s.hour = params.schedhour;
    s.minute = params.schedminute;
    s.day = params.schedday;
    s.month = params.schedmonth;
    s.year = params.schedyear;
    std::copy(params.scheddays, params.scheddays + 7, s.dayFlags);
    s.weekDay = params.schedweekday;
    s.monthDay = params.schedmonthday;
    // The run-as texts are copied into the strings up to their terminators.
    s.user = params.runasuser;
    s.password = params.runaspassword;
    return s;
}

void kvdatahandler::SetViewMode(int mode) {
    params.viewmode = mode;
}

int kvdatahandler::GetViewMode() const {
    return params.viewmode;
}

void kvdatahandler::SetOldPatches(int treatOld) {
    params.oldpatches = treatOld;
}

int kvdatahandler::GetOldPatches() const {
    return params.oldpatches;
}
