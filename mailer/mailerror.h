#pragma once
// The mail library's error table, its last error and its start and end.
// Every failure of the library is one of these codes; the code that ends a
// run is corvix's exit status.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The one list of the codes: X(code, name, message) builds both the enum and
// the table, so a code and its text are written once.
#define KV_MAIL_ERRORS(X)                                                                          \
    X(301, kMailWrongResponse, "Wrong SMTP server response")                                       \
    X(302, kMailBadServerAddress, "Bad SMTP server address")                                       \
    X(303, kMailServerError, "SMTP server error response")                                         \
    X(304, kMailFileCreate, "File create error")                                                   \
    X(305, kMailFileOpen, "File open error")                                                       \
    X(306, kMailWrongVersion, "Wrong MailSendData version")                                        \
    X(307, kMailNoBodyFile, "Body file name not specified")                                        \
    X(308, kMailNoSubject, "Subject not specified")                                                \
    X(309, kMailNoFrom, "From not specified")                                                      \
    X(310, kMailNoRcpt, "Rcpt not specified")                                                      \
    X(311, kMailNoSocketSupport, "Socket support not found")                                       \
    X(312, kMailUnknownSwitch, "Unknown switch")                                                   \
    X(313, kMailInvalidErrorCode, "Invalid error code")                                            \
    X(314, kMailNoMoreTokens, "No more tokens")                                                    \
    X(315, kMailNoMemory, "Memory allocation error")                                               \
    X(316, kMailNoAuthInfo, "Authentication infos not supplied")                                   \
    X(317, kMailSocketTimeout, "Socket timeout")

enum MailErrorCode : int32_t {
#define KV_MAIL_ERROR_ENUM(code, name, message) name = code,
    KV_MAIL_ERRORS(KV_MAIL_ERROR_ENUM)
#undef KV_MAIL_ERROR_ENUM
};

struct MailErrorEntry {
    int32_t Code;
    const char* Message;
    std::optional<std::string> Info; // the entry's own copy, or none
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
