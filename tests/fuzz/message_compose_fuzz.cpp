// corvix's message composition on memory: values from the input (those the
// value checks would refuse left out, as the run would refuse them) and a
// body and an attachment in memory files, composed into a memory stream.
// Every header line ends in CR LF within 998 characters and holds printable
// ASCII only; no carriage return or line feed stands alone anywhere; the
// subject, display names, tag and X-Auth values and the attachment's name
// parameters decode back to what was given; and the text part decodes to
// the body, its line ends as CR LF.

#include "fuzzsupport.h"
#include "mailer/base64.h"
#include "mailer/compose.h"
#include "mailer/headerwords.h"
#include "mailer/mailvalues.h"
#include "mailer/mimeparam.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// A memory file that each run fills anew.
int MemoryFile(const char* name) {
    int fd = memfd_create(name, MFD_CLOEXEC);
    FUZZ_CHECK(fd >= 0);
    return fd;
}

// Written over, then cut to size: the file keeps its pages from run to run.
void Fill(int fd, const std::string& bytes) {
    FUZZ_CHECK(pwrite(fd, bytes.data(), bytes.size(), 0) == ssize_t(bytes.size()));
    FUZZ_CHECK(ftruncate(fd, off_t(bytes.size())) == 0);
}

std::string Compose(const MailSendData& data, int body, bool eightBitOk) {
    MessagePlan plan;
    plan.Body = dup(body);
    plan.Shape = ScanBody(plan.Body, data.Boundary);
    char* text = nullptr;
    size_t length = 0;
    FILE* out = open_memstream(&text, &length);
    FUZZ_CHECK(out != nullptr);
    BodyForm form = ChooseBodyForm(plan.Shape, data.Boundary, eightBitOk, plan.Body);
    FUZZ_CHECK(WriteMessage(out, &data, plan, form));
    std::fclose(out);
    std::string message(text, length);
    std::free(text);
    return message;
}

// Whole groups of base64 and nothing else, decoded.
bool Base64Bytes(const std::string& encoded, std::string* bytes) {
    std::vector<unsigned char> out(encoded.size() + 3);
    size_t length = 0;
    if (encoded.find_first_of("? \r\n") != std::string::npos || encoded.size() % 4 != 0 ||
        (!encoded.empty() &&
         Base64Decode(encoded.data(), encoded.size(), out.data(), &length) != 0))
        return false;
    bytes->assign(out.begin(), out.begin() + length);
    return true;
}

// The byte that two hexadecimal digits at `at` stand for.
char HexByte(const std::string& text, size_t at) {
    FUZZ_CHECK(at + 2 <= text.size() && std::isxdigit(static_cast<unsigned char>(text[at])) &&
               std::isxdigit(static_cast<unsigned char>(text[at + 1])));
    return char(std::strtol(text.substr(at, 2).c_str(), nullptr, 16));
}

// A quoted text without its quotes, a backslash taking the character after it.
std::string Unquoted(const std::string& text) {
    FUZZ_CHECK(text.size() >= 2 && text.front() == '"' && text.back() == '"');
    std::string out;
    for (size_t i = 1; i + 1 < text.size(); ++i)
        out += text[i] == '\\' && i + 2 < text.size() ? text[++i] : text[i];
    return out;
}

// The bytes of an RFC 2047 "B" word at `at`, with the place after it.
bool DecodedWord(const std::string& text, size_t at, std::string* bytes, size_t* after) {
    if (text.compare(at, 2, "=?") != 0)
        return false;
    size_t q1 = text.find('?', at + 2);
    if (q1 == std::string::npos || text.compare(q1, 3, "?B?") != 0)
        return false;
    size_t end = text.find("?=", q1 + 3);
    if (end == std::string::npos)
        return false;
    if (!Base64Bytes(text.substr(q1 + 3, end - q1 - 3), bytes))
        return false;
    *after = end + 2;
    return true;
}

// RFC 2047 words decoded, blanks between two words dropped; other text kept.
std::string DecodeWords(const std::string& value) {
    std::string out, blanks, bytes;
    bool afterWord = false;
    for (size_t at = 0; at < value.size();) {
        if (DecodedWord(value, at, &bytes, &at)) {
            out += (afterWord ? "" : blanks) + bytes;
            blanks.clear();
            afterWord = true;
        } else if (value[at] == ' ' || value[at] == '\t') {
            blanks += value[at++];
        } else {
            out += blanks + value[at++];
            blanks.clear();
            afterWord = false;
        }
    }
    return out + blanks;
}

using Fields = std::multimap<std::string, std::string>;

// Header name to unfolded value ("Name: " taken off), checking each line.
Fields Headers(std::string_view head) {
    Fields fields;
    std::string name, value;
    for (size_t at = 0; at < head.size();) {
        size_t end = head.find("\r\n", at);
        FUZZ_CHECK(end != std::string::npos);
        std::string_view line = head.substr(at, end - at);
        at = end + 2;
        FUZZ_CHECK(line.size() <= 998);
        for (unsigned char c : line)
            FUZZ_CHECK(c == '\t' || (c >= 0x20 && c <= 0x7E));
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            // A value that begins on the next line reads as one that begins with a blank.
            FUZZ_CHECK(!name.empty() && value.find_first_not_of(" \t") != std::string::npos);
            value += line;
            continue;
        }
        if (!name.empty())
            fields.emplace(name, value);
        size_t colon = line.find(':');
        FUZZ_CHECK(colon != std::string::npos && colon > 0);
        name = line.substr(0, colon);
        value = line.substr(colon + 1);
    }
    if (!name.empty())
        fields.emplace(name, value);
    return fields;
}

std::string Field(const Fields& fields, const std::string& name) {
    auto found = fields.find(name);
    FUZZ_CHECK(found != fields.end());
    FUZZ_CHECK(!found->second.empty() && found->second[0] == ' ');
    return found->second.substr(1);
}

std::string TrimEnd(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

// What an address header's display name reads as: the name given, unquoted
// where it went out encoded.
void CheckAddressHeader(const std::string& value, const std::string& given) {
    if (value == given)
        return;
    std::string text = TrimEnd(given);
    size_t open = text.rfind('<');
    if (open == std::string::npos || text.back() != '>') {
        FUZZ_CHECK(DecodeWords(value) == given);
        return;
    }
    std::string address = text.substr(open);
    std::string display = TrimEnd(text.substr(0, open));
    if (display.size() >= 2 && display.front() == '"' && display.back() == '"')
        display = Unquoted(display);
    FUZZ_CHECK(value.size() >= address.size());
    FUZZ_CHECK(value.compare(value.size() - address.size(), address.size(), address) == 0);
    FUZZ_CHECK(DecodeWords(TrimEnd(value.substr(0, value.size() - address.size()))) == display);
}

std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// RFC 2231: "filename*=cs''%XX..." or pieces "filename*N*=..." joined by
// ";\n\t", the charset before the first.
std::string DecodeContinued(const std::string& parameter) {
    std::string decoded;
    for (size_t at = 0; at != std::string::npos;) {
        size_t end = parameter.find(";\n\t", at);
        std::string piece = parameter.substr(at, end == std::string::npos ? end : end - at);
        size_t value = piece.find("*=");
        FUZZ_CHECK(piece.compare(0, 9, "filename*") == 0 && value != std::string::npos);
        piece.erase(0, value + 2);
        if (at == 0)
            piece.erase(0, piece.find("''") + 2);
        for (size_t i = 0; i < piece.size(); i += piece[i] == '%' ? 3 : 1)
            decoded += piece[i] == '%' ? HexByte(piece, i + 1) : piece[i];
        at = end == std::string::npos ? end : end + 3;
    }
    return decoded;
}

// The attachment's parameters fit printable header lines and read back as
// the name from a quoted text, RFC 2047 words or RFC 2231 pieces.
void CheckNameParameters(const std::string& name) {
    std::string quoted = NameParameter(name);
    std::string file = FileNameParameter(name);
    Headers(WithCrLf("Content-Type: application/octet-stream;\n\t" + quoted + "\n"));
    Headers(WithCrLf("Content-Disposition: attachment;\n\t" + file + "\n"));
    FUZZ_CHECK(quoted.compare(0, 5, "name=") == 0);
    FUZZ_CHECK(DecodeWords(Unquoted(quoted.substr(5))) == name);
    if (file.compare(0, 9, "filename=") == 0)
        FUZZ_CHECK(Unquoted(file.substr(9)) == name);
    else
        FUZZ_CHECK(DecodeContinued(file) == name);
}

// Every carriage return before a line feed, every line feed after one, no
// line over 998 characters, no NUL.
void CheckLines(const std::string& message) {
    size_t line = 0;
    for (size_t i = 0; i < message.size(); ++i) {
        FUZZ_CHECK(message[i] != '\0');
        if (message[i] == '\r')
            FUZZ_CHECK(i + 1 < message.size() && message[i + 1] == '\n');
        if (message[i] == '\n') {
            FUZZ_CHECK(i > 0 && message[i - 1] == '\r');
            line = 0;
        } else {
            FUZZ_CHECK(++line <= 999); // the 999th is the carriage return
        }
    }
}

std::string QuotedPrintableDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            out += text[i];
        } else if (text.compare(i + 1, 2, "\r\n") == 0) {
            i += 2;
        } else {
            out += HexByte(text, i + 1);
            i += 2;
        }
    }
    return out;
}

std::string Base64Decoded(const std::string& text) {
    std::string joined;
    for (char c : text)
        if (c != '\r' && c != '\n')
            joined += c;
    std::string bytes;
    FUZZ_CHECK(Base64Bytes(joined, &bytes));
    return bytes;
}

// The body as read in text mode, each line feed as CR LF.
std::string OnTheWire(const std::string& body) {
    std::string out;
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '\n' && (i == 0 || body[i - 1] != '\r'))
            out += '\r';
        out += body[i];
    }
    return out;
}

// The text part's content and its transfer encoding, from the message's
// header fields and what follows them.
std::string
TextPart(const Fields& fields, std::string_view content, bool multipart, std::string* cte) {
    if (!multipart) {
        auto found = fields.find("Content-Transfer-Encoding");
        *cte = found == fields.end() ? "7bit" : found->second.substr(1);
        return std::string(content);
    }
    std::string type = Field(fields, "Content-Type");
    size_t at = type.find("boundary=\"");
    FUZZ_CHECK(at != std::string::npos);
    std::string delimiter = "--" + type.substr(at + 10, type.find('"', at + 10) - at - 10);
    size_t start = content.find("\r\n" + delimiter + "\r\n");
    FUZZ_CHECK(start != std::string::npos);
    start += delimiter.size() + 4;
    size_t head = content.find("\r\n\r\n", start);
    FUZZ_CHECK(head != std::string::npos);
    *cte = Field(Headers(content.substr(start, head + 2 - start)), "Content-Transfer-Encoding");
    size_t end = content.find("\r\n" + delimiter, head + 4 - 2);
    FUZZ_CHECK(end != std::string::npos && end >= head + 2);
    return std::string(end < head + 4 ? "" : content.substr(head + 4, end - head - 4));
}

void CheckBody(const Fields& fields,
               std::string_view content,
               bool multipart,
               const std::string& body,
               bool eightBitOk) {
    std::string cte;
    std::string text = TextPart(fields, content, multipart, &cte);
    if (cte == "quoted-printable")
        text = QuotedPrintableDecoded(text);
    else if (cte == "base64")
        text = Base64Decoded(text);
    else
        FUZZ_CHECK(cte == "7bit" || (cte == "8bit" && eightBitOk));
    FUZZ_CHECK(text == OnTheWire(body));
}

struct Values {
    std::vector<std::string> Text; // subject, From, Reply-To, Errors-To, Sender, X-Auth, tag, name
    std::string Body;
    uint8_t Bits = 0;
};

// Fields cut at NUL bytes, the first byte of flags, the rest the body.
Values Take(const uint8_t* data, size_t size) {
    Values v;
    InputTaker taker(data, size);
    v.Bits = taker.Byte();
    std::string rest = taker.Rest();
    size_t at = 0;
    for (int n = 0; n < 8; ++n) {
        size_t nul = std::min(rest.find('\0', at), rest.size());
        v.Text.push_back(rest.substr(at, nul - at));
        at = std::min(nul + 1, rest.size());
    }
    v.Body = rest.substr(at);
    return v;
}

const char* OrNull(const std::string& text, bool keep) {
    return keep ? text.c_str() : nullptr;
}

// A tag goes out as given, or its value (one blank after the colon off) as words.
void CheckTag(const Fields& fields, const std::string& tag) {
    size_t colon = tag.find(':');
    std::string name = tag.substr(0, colon), value = tag.substr(colon + 1);
    bool found = false;
    for (auto [at, end] = fields.equal_range(name); at != end; ++at)
        found =
            found || name + ":" + at->second == tag ||
            (!at->second.empty() && DecodeWords(at->second.substr(1)) ==
                                        (value.compare(0, 1, " ") == 0 ? value.substr(1) : value));
    FUZZ_CHECK(found);
}

void CheckHeaders(const Fields& fields, const MailSendData& d, const Values& v) {
    FUZZ_CHECK(DecodeWords(Field(fields, "Subject")) == v.Text[0]);
    if (d.FromExt != nullptr)
        CheckAddressHeader(Field(fields, "From"), d.FromExt);
    const struct {
        const char* name;
        const char* value;
    } addressHeaders[] = {{"Reply-To", d.ReplyTo}, {"Errors-To", d.ErrorsTo}, {"Sender", d.Sender}};
    for (const auto& h : addressHeaders)
        if (h.value != nullptr)
            CheckAddressHeader(Field(fields, h.name), h.value);
    if (d.AuthType != nullptr) {
        std::string value = Field(fields, "X-Auth");
        FUZZ_CHECK(value == d.AuthType || DecodeWords(value) == d.AuthType);
    }
    if (d.Tags[0] != nullptr)
        CheckTag(fields, d.Tags[0]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int body = MemoryFile("body");
    static const int attachment = MemoryFile("attachment");
    static const std::string attachmentPath = "/proc/self/fd/" + std::to_string(attachment);
    Values v = Take(data, size);
    const std::vector<std::string>& t = v.Text;
    Fill(body, v.Body);
    Fill(attachment, t[0]);
    const char* to[] = {"b@example.test", nullptr};
    const char* cc[] = {(v.Bits & 8) ? "c@example.test" : nullptr, nullptr};
    const char* tags[] = {OrNull(t[6], IsValidTag(t[6])), nullptr};
    const char* attachments[] = {(v.Bits & 2) ? attachmentPath.c_str() : nullptr, nullptr};
    MailSendData d{};
    d.Size = kMailSendDataVersion;
    d.BodyFile = "body";
    d.Subject = t[0].c_str();
    d.From = "a@example.test";
    d.FromExt = OrNull(t[1], !t[1].empty() && IsValidFromText(t[1]));
    d.ReplyTo = OrNull(t[2], !t[2].empty() && IsValidAddressText("Reply-To", t[2]));
    d.ErrorsTo = OrNull(t[3], !t[3].empty() && IsValidAddressText("Errors-To", t[3]));
    d.Sender = OrNull(t[4], !t[4].empty() && IsValidAddressText("Sender", t[4]));
    d.AuthType = OrNull(t[5], !t[5].empty());
    d.To = to;
    d.Cc = cc;
    d.Tags = tags;
    d.Attachments = attachments;
    d.Boundary = kMailBoundary;
    d.Flags = (v.Bits & 1) ? MailFlagHtml : 0;
    // What the run's own check lets through, and nothing else.
    FUZZ_CHECK(CheckMailValues(&d, "me") == 0);

    bool eightBitOk = (v.Bits & 4) != 0;
    std::string message = Compose(d, body, eightBitOk);
    size_t split = message.find("\r\n\r\n");
    FUZZ_CHECK(split != std::string::npos);
    CheckLines(message);
    std::string_view whole(message);
    Fields fields = Headers(whole.substr(0, split + 2));
    CheckHeaders(fields, d, v);
    CheckBody(fields, whole.substr(split + 4), (v.Bits & 3) != 0, v.Body, eightBitOk);
    // An attachment's name is a file's name: at most 255 bytes on Linux.
    CheckNameParameters(t[7].substr(0, 255));
    return 0;
}
