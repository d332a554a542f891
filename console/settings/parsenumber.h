#pragma once
// Integer conversion from the start of a text, as the C library's strtol
// reads it (leading white space, a sign, digits in base 10, or with base 0 a
// leading 0x for hexadecimal and 0 for octal), but over a bounded range and
// with the value clamped to int.

// True when at least one digit was converted; value is then set.
bool ParseLeadingInt(const char* begin, const char* end, int base, int& value);
bool ParseLeadingInt(const char* text, int base, int& value);
