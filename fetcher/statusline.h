#pragma once
// Reading a response head back: its status line and its redirect target. The
// head is read as text: a line ends at a line feed, and a carriage return
// before it is dropped.

#include <string>

// The status of the head's first line, or 0 when that line is not a status
// line (version, a status of three digits, not 000, and reason text).
int ReadStatus(const std::string& head);

// The value of the first "Location" header line (any case) after the status
// line, without the blanks and tabs around it.
bool FindLocation(const std::string& head, std::string& target);
