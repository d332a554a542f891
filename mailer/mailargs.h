#pragma once
// corvix's switches, the usage text and the string-command entry.

#include "mailer/smtplimits.h"

#include <cstdio>
#include <string>

// argv[0] is the program name; returns 0 or the failing code (also the last error).
int ParseArgsAndSend(int argc, char** argv, const SmtpLimits& limits);
void PrintUsage(FILE* stream, const char* program);

// The same for one command text, sent within the default limits.
int SendMailFromString(const char* command);
// A new array of owned tokens ended by a null pointer, or null with 315.
char** SplitCommandString(const char* command, int* count);
// 0 with the next token in out and the cursor moved on, or 314 at the end.
int NextToken(const char** cursor, std::string* out);
void FreeTokens(char** tokens);
// The library's entry routine: ignores its arguments, returns 1.
int MailLibEntry(void* module, unsigned long reason, void* reserved);
