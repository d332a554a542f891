/*
 * Folds header text for mail. FoldHeaderText splits overlong lines before their blanks, and
 * JoinFolded packs the pieces onto lines of about kFoldWidth. AddressListHeader does the same with
 * comma-separated addresses. FitsHeaderLines checks a result against kHeaderLineLimit, and
 * EncodedWords cuts text into base64 encoded words.
 */
#include "mailer/headerfold.h"

#include "mailer/base64.h"
#include "mailer/mailcharset.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::string JoinFolded(const std::vector<std::string>& pieces, const char* indent) {
    std::string text;
    size_t used = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        // No break ever goes before the first piece, and a piece longer than the width still goes
        // whole. With 70 columns used, a 10-character piece gives 80, over 78, so it starts a new
        // line counted from the indent's length.
        if (i > 0 && used + pieces[i].size() > kFoldWidth) {
            text += "\n";
            text += indent;
            used = std::strlen(indent);
        }
        text += pieces[i];
        used += pieces[i].size();
    }
    return text;
}

bool FitsHeaderLines(const std::string& text) {
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        if (end - start > kHeaderLineLimit)
            return false;
    // The text after the last line feed is checked as its own line.
    return text.size() - start <= kHeaderLineLimit;
}

namespace {

// Breaks go before the last blank of a run, so that no line is blank alone,
// and only after the value's first character: a reader drops the blanks
// that begin a value, but not those of a line that follows.
std::string FoldLine(const std::string& line) {
    // Only a line over 998 characters is folded; it is then packed into lines of up to 78.
    if (line.size() <= kHeaderLineLimit)
        return line;
    size_t colon = line.find(':');
    // Without a colon, breaks may follow the first character. A value of blanks only stays
    // unfolded.
    size_t from = colon == std::string::npos ? 1 : line.find_first_not_of(" \t", colon + 1);
    if (from == std::string::npos)
        return line;
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t i = from; i + 1 < line.size(); ++i)
        if (IsBlank(line[i]) && !IsBlank(line[i + 1])) {
            pieces.push_back(line.substr(start, i - start));
            start = i;
        }
    pieces.push_back(line.substr(start));
    return JoinFolded(pieces, "");
}

} // namespace

std::string AddressListHeader(const char* name, const char* const* list) {
    std::vector<std::string> pieces;
    std::string line = std::string(name) + ": ";
    for (size_t i = 0; list[i] != nullptr; ++i) {
        // Each address but the last carries its comma, and the first carries the name. For {a, b}
        // the pieces are "To: a," and "b", joined after a line feed and a blank when folded.
        pieces.push_back((i == 0 ? line : "") + list[i] + (list[i + 1] != nullptr ? "," : ""));
        line += (i > 0 ? "," : "") + std::string(list[i]);
    }
    // The unfolded line is used whenever it fits the 998 limit.
    return line.size() <= kHeaderLineLimit ? line : JoinFolded(pieces, " ");
}

std::string FoldHeaderText(const std::string& text) {
    std::string folded;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        folded += FoldLine(text.substr(start, end - start)) + "\n";
    return folded + FoldLine(text.substr(start));
}

std::vector<std::string> EncodedWords(const std::string& text, size_t longest) {
    bool utf8 = KindOfText(text.data(), text.size()) != TextKind::kOther;
    const std::string open = std::string("=?") + (utf8 ? "utf-8" : "iso-8859-1") + "?B?";
    // Bytes per word; a word carries at least two groups (a whole UTF-8
    // character), however narrow the room the name leaves.
    const size_t frame = open.size() + 2;
    // Base64 gives four characters for three bytes. With longest 75 and "=?utf-8?B?" the frame is
    // 12, so room is 63 / 4 * 3 = 45 bytes, a 72-character word. Room is capped at 90 bytes, which
    // is 120 characters and fits the 128-byte buffer.
    const size_t room =
        std::min<size_t>(90, std::max<size_t>(6, longest > frame ? (longest - frame) / 4 * 3 : 0));
    std::vector<std::string> words;
    for (size_t start = 0; start < text.size();) {
        size_t end = std::min(text.size(), start + room);
        // Moves the cut back off UTF-8 continuation bytes so a character stays whole, but keeps at
        // least one byte so each pass advances.
        while (utf8 && end < text.size() && end > start + 1 &&
               (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        char encoded[128];
        size_t length = 0;
        Base64Encode(text.data() + start, end - start, encoded, sizeof encoded, &length);
        words.push_back(open + std::string(encoded, length) + "?=");
        start = end;
    }
    return words;
}
