#pragma once
// Header lines as mail readers need them (RFC 5322 2.2.3, RFC 2047): none
// longer than 998 characters, and nothing but printable ASCII in a subject.
// A header that fits goes out as it stands; a longer one is folded, a line
// feed put before a blank, into lines of about 78 characters. Texts hold "\n"
// between lines; the message file stores each as carriage return and line feed.

#include <cstddef>
#include <string>
#include <vector>

constexpr size_t kHeaderLineLimit = 998;
constexpr size_t kFoldWidth = 78;

// "Name: first,second,...", folded after a comma with a blank before the next.
std::string AddressListHeader(const char* name, const char* const* list);
// Each line of the text that is too long folded before its blanks.
std::string FoldHeaderText(const std::string& text);
// "Subject: ..." folded; as encoded words when it holds bytes beyond ASCII or
// control characters, or a run without blanks too long for a line.
std::string SubjectHeader(const char* subject);
// RFC 2047 "B" words of the text in its charset (UTF-8 when it is valid
// UTF-8, else Latin-1), each at most `longest` characters; a UTF-8 character
// is never split between two words.
std::vector<std::string> EncodedWords(const std::string& text, size_t longest);
