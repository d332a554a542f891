#pragma once
// Reading the response head file back: its status line and its redirect target.

#include <cstdio>
#include <string>

// The status of the head's first line, or 0 when that line is not a status
// line (version, a status of three digits, not 000, and reason text).
int ReadStatus(FILE* head);

// Reads on to the "Location" header line (any case) and gives its value.
bool FindLocation(FILE* head, std::string& target);
