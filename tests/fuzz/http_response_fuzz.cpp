// The fetcher's split of a response stream into head and body, fed from
// memory in pieces of any size. The head is exactly the bytes up to the blank
// line; the body is what a model of the framing gives: a chunked body
// decoded, any other transfer coding refused, one announced length (every
// Content-Length member the same digits) cutting the rest, lengths that
// contradict each other or are no numbers refused, else the rest as it came.

#include "fetcher/chunkedbody.h"
#include "fetcher/responsesplit.h"
#include "fuzzsupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct StringSink : ResponseSink {
    std::string head, body;
    void Head(const char* data, size_t count) override { head.append(data, count); }
    void Body(const char* data, size_t count) override { body.append(data, count); }
};

// The comma-separated members of every header line called name.
std::vector<std::string> Members(const std::string& head, const std::string& name) {
    std::vector<std::string> members;
    // A bare line feed ends a line too, the status line's included.
    size_t at = head.find('\n') + 1;
    while (at < head.size()) {
        size_t end = head.find('\n', at);
        std::string line = head.substr(at, end - at);
        at = end == std::string::npos ? head.size() : end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The name at the line start, blanks and tabs at most before the colon.
        size_t colon = line.find(':');
        if (colon == std::string::npos || colon < name.size() ||
            Lower(line.substr(0, name.size())) != name ||
            !Trimmed(line.substr(name.size(), colon - name.size())).empty())
            continue;
        std::string value = line.substr(colon + 1) + ",";
        for (size_t from = 0, comma; (comma = value.find(',', from)) != std::string::npos;
             from = comma + 1)
            members.push_back(Trimmed(value.substr(from, comma - from)));
    }
    return members;
}

// The number of a member of digits alone (leading zeros add nothing), -1
// for any other text or a number beyond 64 bits.
long long LengthOf(const std::string& member) {
    if (member.empty() || member.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    std::string digits = member.substr(std::min(member.find_first_not_of('0'), member.size()));
    if (digits.size() > 19 || (digits.size() == 19 && digits > "9223372036854775807"))
        return -1;
    return digits.empty() ? 0 : std::stoll(digits);
}

// The one length all members name, -1 for none, -2 when they do not agree.
long long AgreedLength(const std::vector<std::string>& members) {
    long long length = -1;
    for (const std::string& member : members) {
        long long value = LengthOf(member);
        if (value < 0 || (length >= 0 && value != length))
            return -2;
        length = value;
    }
    return length;
}

// The body the framing gives; refused tells a framing that is not trusted
// (a broken chunked body keeps the data of the chunks before the break).
std::string ModelBody(const std::string& head, const std::string& rest, bool& refused) {
    std::vector<std::string> codings = Members(head, "transfer-encoding");
    refused = false;
    if (!codings.empty()) {
        if (codings.size() != 1 || Lower(codings[0]) != "chunked") {
            refused = true;
            return "";
        }
        ChunkedBody whole;
        std::string decoded;
        whole.Take(rest.data(), rest.size(), decoded);
        refused = whole.Broken();
        return decoded;
    }
    std::vector<std::string> lengths = Members(head, "content-length");
    if (lengths.empty())
        return rest;
    long long length = AgreedLength(lengths);
    refused = length < 0;
    return refused ? "" : rest.substr(0, static_cast<size_t>(length));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputTaker in(data, size);
    int cuts = in.Byte() % 4;
    InputTaker sizes(data, cuts == 0 ? 0 : std::min<size_t>(size, 16 * cuts));
    std::string stream = in.Rest();

    StringSink sink;
    ResponseSplit split(sink);
    ForEachPiece(stream, sizes, 256 * 1024, [&](const char* piece, size_t count) {
        if (!split.Finished())
            split.Take(piece, count);
    });
    split.End();

    size_t end = stream.find("\r\n\r\n");
    if (end == std::string::npos || end + 4 > ResponseSplit::kMaxHeadLength) {
        FUZZ_CHECK(!split.HeadEnded());
        FUZZ_CHECK(sink.head == stream.substr(0, ResponseSplit::kMaxHeadLength));
        FUZZ_CHECK(sink.body.empty());
        return 0;
    }
    end += 4;
    FUZZ_CHECK(split.HeadEnded() && sink.head == stream.substr(0, end));
    bool refused = false;
    std::string body = ModelBody(sink.head, stream.substr(end), refused);
    FUZZ_CHECK(split.FramingBad() == refused);
    FUZZ_CHECK(sink.body == body);
    FUZZ_CHECK(split.BodyWritten() == static_cast<int64_t>(sink.body.size()));
    return 0;
}
