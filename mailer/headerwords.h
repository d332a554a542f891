#pragma once
// Header values that cannot go out as they stand (bytes beyond ASCII, control
// characters, a run without blanks too long for a line, or text that a reader
// would take for an encoded word) go out as RFC 2047 words, so that no value
// breaks its line or adds one; any other value goes out byte for byte.

#include <string>

// "Name: value" folded, or as encoded words. With `wordLike`, a value that
// holds "=?" and "?=" is encoded too, so that it reads back as given.
std::string UnstructuredHeader(const std::string& name, const std::string& value, bool wordLike);
std::string SubjectHeader(const char* subject);
// A tag "Name: value" as given, or its value as encoded words.
std::string TagHeader(const std::string& tag);
// A header field name, a colon and a value that can go out: as given, or
// as encoded words beginning on the name's line.
bool IsValidTag(const std::string& tag);
// "Name: ..." of an address header's text "Display <address>" (or addresses
// alone): a display name that needs it as encoded words, the address as given.
std::string AddressHeader(const std::string& name, const std::string& text);
// The extended From text has no control characters (a display name with a
// line break reads back as no name at all) and a valid address with nothing
// after it, or no brackets and goes out whole.
bool IsValidFromText(const std::string& text);
// Reply-To, Errors-To and Sender as the From text, but a text without a
// bracketed address goes out as given: printable ASCII that folds into lines.
bool IsValidAddressText(const std::string& name, const std::string& text);
