#pragma once
// How the console's pages read numbers out of their text fields.

#include <cstdint>
#include <string>

// A whole decimal number: an optional sign and decimal digits, nothing else.
// Returns false when the text is not one (or does not fit an int).
bool WholeDecimal(const std::string& text, int& value);

// The text without leading and trailing blanks.
std::string TrimBlanks(const std::string& text);

// The number at the start of a text: leading blanks skipped, an optional sign,
// then digits up to the first other character; no digits give 0. Held as an
// unsigned 16-bit value, so minus one becomes 65535.
uint16_t LeadingNumber16(const std::string& text);

// What the SMTP port field holds.
enum class SmtpPortVerdict { Valid, Missing, NotANumber, OutOfRange };

// The check of the SMTP port field: blanks around the text do not count.
SmtpPortVerdict CheckSmtpPort(const std::string& text);

// The port the e-mail dialog gets from the field: 25 when it does not convert.
int SmtpPortOrDefault(const std::string& text);
