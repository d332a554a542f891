#include "mailer/headerwords.h"

#include "mailer/headerfold.h"
#include "mailer/mailvalues.h"

#include <vector>

namespace {

bool NeedsWords(const std::string& value, bool wordLike) {
    for (unsigned char c : value)
        if ((c < 0x20 && c != '\t') || c > 0x7E)
            return true;
    return wordLike && value.find("=?") != std::string::npos &&
           value.find("?=") != std::string::npos;
}

// Words of RFC 2047's 76 characters a line where the name leaves room for
// them, else of 75.
size_t WordWidth(const std::string& name) {
    const size_t lead = name.size() + 2;
    return lead + 20 <= 76 ? 76 - lead : 75;
}

// The name, then the words, the first on the name's own line: a reader
// takes a value that begins on the next line for one that begins with a blank.
std::string
WordsHeader(const std::string& name, const std::string& value, const std::string& tail) {
    std::vector<std::string> words = EncodedWords(value, WordWidth(name));
    std::vector<std::string> pieces{name + ":" + (words.empty() ? "" : " " + words[0])};
    for (size_t i = 1; i < words.size(); ++i)
        pieces.push_back(" " + words[i]);
    if (!tail.empty())
        pieces.push_back(" " + tail);
    return JoinFolded(pieces, "");
}

std::string TrimEnd(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

// "Display <address>": false when the text does not end in a bracketed address.
bool SplitFromText(const std::string& text, std::string* display, std::string* address) {
    std::string trimmed = TrimEnd(text);
    size_t open = trimmed.rfind('<');
    if (open == std::string::npos || trimmed.back() != '>')
        return false;
    *address = trimmed.substr(open + 1, trimmed.size() - open - 2);
    *display = TrimEnd(trimmed.substr(0, open));
    return true;
}

// A quoted display name is encoded without its quotes and escapes.
std::string Unquoted(const std::string& display) {
    if (display.size() < 2 || display.front() != '"' || display.back() != '"')
        return display;
    std::string text;
    for (size_t i = 1; i + 1 < display.size(); ++i) {
        if (display[i] == '\\' && i + 2 < display.size())
            ++i;
        text += display[i];
    }
    return text;
}

} // namespace

std::string UnstructuredHeader(const std::string& name, const std::string& value, bool wordLike) {
    if (!NeedsWords(value, wordLike)) {
        std::string folded = FoldHeaderText(name + ": " + value);
        if (FitsHeaderLines(folded))
            return folded;
    }
    return WordsHeader(name, value, "");
}

std::string SubjectHeader(const char* subject) {
    return UnstructuredHeader("Subject", subject, true);
}

std::string TagHeader(const std::string& tag) {
    size_t colon = tag.find(':');
    std::string value = tag.substr(colon + 1);
    if (!value.empty() && value[0] == ' ')
        value.erase(0, 1);
    if (!NeedsWords(value, false)) {
        std::string folded = FoldHeaderText(tag);
        if (FitsHeaderLines(folded))
            return folded;
    }
    return WordsHeader(tag.substr(0, colon), value, "");
}

std::string AddressHeader(const std::string& name, const std::string& text) {
    std::string display, address;
    bool angle = SplitFromText(text, &display, &address);
    if (!angle)
        return UnstructuredHeader(name, text, true);
    std::string plain = FoldHeaderText(name + ": " + text);
    if (!NeedsWords(display, true) && FitsHeaderLines(plain))
        return plain;
    if (display.empty())
        return name + ": <" + address + ">";
    return WordsHeader(name, Unquoted(display), "<" + address + ">");
}

bool IsValidFromText(const std::string& text) {
    for (unsigned char c : text)
        if ((c < 0x20 && c != '\t') || c == 0x7F)
            return false;
    std::string display, address;
    if (SplitFromText(text, &display, &address))
        return IsValidMailbox(address);
    return text.find_first_of("<>") == std::string::npos;
}

bool IsValidAddressText(const std::string& name, const std::string& text) {
    std::string display, address;
    if (!IsValidFromText(text))
        return false;
    if (SplitFromText(text, &display, &address))
        return true;
    return !NeedsWords(text, true) && FitsHeaderLines(FoldHeaderText(name + ": " + text));
}

bool IsValidTag(const std::string& tag) {
    size_t colon = tag.find(':');
    if (colon == std::string::npos || !IsFieldName(tag.substr(0, colon)))
        return false;
    // Encoded, the value's first word must fit on the name's line.
    return FitsHeaderLines(TagHeader(tag));
}
