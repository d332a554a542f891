/*
 * Builds the text by calling each getter of the store in a fixed order and writing one name=value
 * line per group, so equal stores give equal texts. List groups write each item followed by a
 * comma. The drive is written as a character, so a line-feed drive breaks its line.
 */
#pragma once
// Every setting of a store as one text, so that two stores compare at once and
// a difference shows by name.

#include "console/settings/kvdatahandler.h"

#include <sstream>
#include <string>

inline std::string Snapshot(const kvdatahandler& s) {
    std::ostringstream o;
    char a[kSettingsTextSize], b[kSettingsTextSize];
    int i = 0, j = 0;
    unsigned char byte = 0, byte2 = 0;
    s.GetUserId(a);
    o << "user=" << a << "\n";
    s.GetPassword(a, i);
    o << "password=" << a << " show=" << i << "\n";
    s.GetFirewall(byte);
    o << "firewall=" << int(byte) << "\n";
    s.GetProxy(i, a, j);
    o << "proxy=" << i << " " << a << " " << j << "\n";
    s.GetSmtpServer(a, i);
    o << "smtp=" << a << " " << i << "\n";
    s.GetSmtpAuth(i, a, b);
    o << "auth=" << i << " " << a << " pw=" << b << "\n";
    // Static, so every call shares one array; each call fills it before reading from it.
    static int ids[kMaxSelectedIds];
    s.GetSelectedIds(i, ids);
    o << "ids=";
    for (int k = 0; k < i; ++k)
        o << ids[k] << ",";
    int d1, m1, y1, d2, m2, y2;
    s.GetDateFilter(byte, d1, m1, y1, byte2, d2, m2, y2);
    o << "\ndates=" << int(byte) << " " << d1 << "." << m1 << "." << y1 << " " << int(byte2) << " "
      << d2 << "." << m2 << "." << y2 << "\n";
    int codes[kMaxActionCodes];
    s.GetActions(i, codes);
    o << "actions=";
    for (int k = 0; k < i; ++k)
        o << codes[k] << ",";
    // Room for three destinations, the most the reading cases keep.
    char d[3][kDestinationSize];
    char* places[] = {d[0], d[1], d[2]};
    s.GetMailAddresses(a, i, places);
    o << "\nsender=" << a << " dests=";
    for (int k = 0; k < i; ++k)
        o << d[k] << ",";
    s.GetDownloadDir(a, i);
    // char(i) prints the drive as a letter, not as its number.
    o << "\ndownload=" << char(i) << " " << a << "\n";
    StoredSchedule t = s.Schedule();
    o << "schedule=" << int(t.enabled) << " " << t.type << " " << t.hour << ":" << t.minute << " "
      << t.day << "." << t.month << "." << t.year << " days=";
    for (int k = 0; k < 7; ++k)
        o << t.dayFlags[k];
    o << " week=" << t.weekDay << " month=" << t.monthDay << " as=" << t.user
      << " pw=" << t.password << "\n";
    o << "view=" << s.GetViewMode() << " old=" << s.GetOldPatches() << "\n";
    return o.str();
}
