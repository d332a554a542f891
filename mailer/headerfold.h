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
// True when no line of the text is longer than kHeaderLineLimit.
bool FitsHeaderLines(const std::string& text);
// The pieces on lines of at most kFoldWidth where they allow it; a piece that
// does not fit starts a new line, after `indent`.
std::string JoinFolded(const std::vector<std::string>& pieces, const char* indent);
// RFC 2047 "B" words of the text in its charset (UTF-8 when it is valid
// UTF-8, else Latin-1), each at most `longest` characters where that holds
// a group of three bytes; a UTF-8 character is never split between two words.
std::vector<std::string> EncodedWords(const std::string& text, size_t longest);
