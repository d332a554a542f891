#pragma once
// The mail library's error table, its last error and its start and end.
// Every failure of the library is one of these codes; the code that ends a
// run is corvix's exit status.

#include <cstddef>
#include <cstdint>

enum MailErrorCode : int32_t {
    kMailWrongResponse = 301,
    kMailBadServerAddress = 302,
    kMailServerError = 303,
    kMailFileCreate = 304,
    kMailFileOpen = 305,
    kMailWrongVersion = 306,
    kMailNoBodyFile = 307,
    kMailNoSubject = 308,
    kMailNoFrom = 309,
    kMailNoRcpt = 310,
    kMailNoSocketSupport = 311,
    kMailUnknownSwitch = 312,
    kMailInvalidErrorCode = 313,
    kMailNoMoreTokens = 314,
    kMailNoMemory = 315,
    kMailNoAuthInfo = 316,
    kMailSocketTimeout = 317,
};

struct MailErrorEntry {
    int32_t Code;
    const char* Message;
    char* Info; // owned copy, or null
};

// Sets the last error; with info, replaces the entry's info text. Returns code.
int SetMailError(int code, const char* info);
MailErrorEntry* FindMailError(int code);
int GetMailError();
const char* MailErrorMessage(int code);
void FreeMailErrorInfo();
// The three-line report; 0, or 313 (buffer untouched) for an unknown code.
int FormatMailError(int code, char* buffer, size_t size);
int MailLibInit();
int MailLibCleanup();
