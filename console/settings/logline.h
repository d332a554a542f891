#pragma once
// The line shape of the console log "velk.log", which the agent's "kv.log"
// and "lastop.log" share: time, " | ", then a body "code|kind|text"; read as
// fields split at "|": time, code, kind, text.

#include <ctime>
#include <string>

// Length of the time text: "Wed Jan 02 03:04:05 2002".
constexpr int kLogTimeLength = 24;

// The 14-character kind label of a code.
const char* LogKind(int code);

// The kind label of a free-text line.
extern const char* const LogKindInformations;

// The local time as 24 characters, weekday and month in English whatever the
// locale; out holds kLogTimeLength + 1 bytes.
void LogTimeText(std::time_t when, char* out);

// The body of a coded line: the code in "%6.3d", "|", its kind, "|", text.
std::string CodedLogBody(int code, const char* text);

// The body of a free-text line: six blanks, "|", "Informations  ", "|", text.
std::string FreeTextLogBody(const char* text);

// A whole line with its line end: "time | body\n", or "time\n" for an empty body.
std::string LogLine(const char* timeText, const char* body);
