#pragma once
// What the About page says about the machine, and the operating-system record
// that the scheduling code reads its platform id from.

#include "platform/win/machine.h"

#include <cstdint>

struct osinfo {
    char name[255];
    char majorversion[255];
    char minorversion[255];
    char buildnumber[255];
    int32_t platformid;
    char servicepack[256];
};

// Filled once by the main window at start; zero until then.
extern osinfo CurrentOs;

// 0 with the record filled; the platform's last error, record untouched, when
// the version cannot be read.
int GetOsInfo(osinfo& info);

// The record from a version record. The running system's own name (the
// distribution's, here) comes first; without one, the name table of the
// Windows releases; neither leaves name as it was.
void FillOsInfo(const OSVERSIONINFOA& version, const char* systemName, osinfo& info);

// 0 with the name in the 1024-byte buffer; 1 on failure.
int GetMachineName(char* buffer);
int GetLogonUserName(char* buffer);

int GetProcessorInfo();
