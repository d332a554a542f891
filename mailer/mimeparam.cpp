/*
 * Builds an attachment's name and filename parameters. A name of plain text goes quoted with
 * escapes; any other name goes as the words that EncodedWords gives inside quotes, or as
 * percent-encoded RFC 2231 text split into numbered continuations.
 */
#include "mailer/mimeparam.h"

#include "mailer/headerfold.h"
#include "mailer/mailcharset.h"

#include <cstring>
#include <vector>

namespace {

// Printable ASCII that no reader takes for an encoded word.
bool IsPlainText(const std::string& text) {
    // Control bytes and bytes above the tilde reject the text; the encoded-word markers reject it
    // only when both =? and ?= occur.
    for (unsigned char c : text)
        if (c < 0x20 || c > 0x7E)
            return false;
    return text.find("=?") == std::string::npos || text.find("?=") == std::string::npos;
}

std::string Quoted(const char* attribute, const std::string& value) {
    std::string text = std::string(attribute) + "=\"";
    for (char c : value) {
        if (c == '"' || c == '\\')
            text += '\\';
        text += c;
    }
    return text + "\"";
}

// RFC 2231 attribute characters stand as they are, every other byte as %XX.
std::vector<std::string> PercentEncoded(const std::string& value) {
    static const char* const kHex = "0123456789ABCDEF";
    std::vector<std::string> bytes;
    for (unsigned char c : value) {
        bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                     (c != 0 && std::strchr("!#$&+-.^_`|~", c) != nullptr);
        bytes.push_back(plain ? std::string(1, char(c))
                              : std::string{'%', kHex[c >> 4], kHex[c & 15]});
    }
    return bytes;
}

} // namespace

std::string NameParameter(const std::string& name) {
    if (IsPlainText(name))
        return Quoted("name", name);
    std::string words;
    // The words are joined by single spaces inside one pair of quotes.
    for (const std::string& word : EncodedWords(name, 75))
        words += (words.empty() ? "" : " ") + word;
    return "name=\"" + words + "\"";
}

std::string FileNameParameter(const std::string& name) {
    if (IsPlainText(name))
        return Quoted("filename", name);
    // Any kind but kOther is labelled utf-8, and the rest iso-8859-1.
    bool utf8 = KindOfText(name.data(), name.size()) != TextKind::kOther;
    const char* charset = utf8 ? "utf-8" : "iso-8859-1";
    std::vector<std::string> segments{std::string(charset) + "''"};
    for (const std::string& byte : PercentEncoded(name)) {
        // A segment never grows past 60 characters and a %XX triplet is never split; the first
        // segment already starts with the charset and two quotes, so utf-8'' uses 7 of its 60.
        if (segments.back().size() + byte.size() > 60)
            segments.emplace_back();
        segments.back() += byte;
    }
    // One segment needs no numbering. Longer names become filename*0*, filename*1* and so on, each
    // after a semicolon, a line break and a tab.
    if (segments.size() == 1)
        return "filename*=" + segments[0];
    std::string text;
    for (size_t i = 0; i < segments.size(); ++i)
        text += (i > 0 ? ";\n\tfilename*" : "filename*") + std::to_string(i) + "*=" + segments[i];
    return text;
}
