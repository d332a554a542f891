/*
 * Splits a response stream that arrives in pieces. Take gathers bytes into the head string until
 * "\r\n\r\n" appears, keeping at most kMaxHeadLength bytes. It then hands the head to the sink
 * once, reads its framing, and passes the remaining bytes on as body. The body is clipped to an
 * announced length, or decoded by a ChunkedBody into the reused decoded buffer. End flushes a head
 * that never ended, and Finished, BodyWhole and FramingBad read the shared state afterwards.
 */
#include "fetcher/responsesplit.h"

#include "fetcher/chunkedbody.h"

namespace {
const char kHeadEnd[] = "\r\n\r\n";
const size_t kHeadEndLength = sizeof kHeadEnd - 1;
} // namespace

ResponseSplit::ResponseSplit(ResponseSink& sink) : sink(sink) {}

ResponseSplit::~ResponseSplit() = default;

void ResponseSplit::Take(const char* data, size_t count) {
    if (!headEnded) {
        size_t used = GatherHead(data, count);
        if (!headEnded)
            return;
        data += used;
        count -= used;
    }
    WriteBody(data, count);
}

// Returns how many of the bytes belong to the head.
size_t ResponseSplit::GatherHead(const char* data, size_t count) {
    size_t before = head.size();
    // Backs up three bytes so a terminator split across pieces is still found: with "...\r\n\r"
    // held (before 10) and "\n" arriving, the search starts at 7.
    size_t searchFrom = before < kHeadEndLength - 1 ? 0 : before - (kHeadEndLength - 1);
    size_t room = kMaxHeadLength - before;
    // Bytes past the bound are dropped but still reported as taken, so Take returns without a
    // body.
    head.append(data, count < room ? count : room);
    size_t end = head.find(kHeadEnd, searchFrom);
    if (end == std::string::npos)
        return count;
    head.resize(end + kHeadEndLength);
    headEnded = true;
    sink.Head(head.data(), head.size());
    StartBody();
    // Only this piece's share of the head: with before 10 and the terminator found at 8, the head
    // is cut to 12, so 2 bytes are used and the rest is body.
    return head.size() - before;
}

void ResponseSplit::StartBody() {
    framing = ReadBodyFraming(head);
    if (framing.kind == BodyFraming::Kind::kChunked)
        chunked.reset(new ChunkedBody);
}

void ResponseSplit::WriteBody(const char* data, size_t count) {
    if (count == 0 || framing.kind == BodyFraming::Kind::kRefused)
        return;
    if (chunked) {
        decoded.clear();
        chunked->Take(data, count, decoded);
        data = decoded.data();
        count = decoded.size();
    } else if (framing.length >= 0 && static_cast<int64_t>(count) > framing.length - bodyWritten) {
        count = static_cast<size_t>(framing.length - bodyWritten);
    }
    if (count == 0)
        return;
    sink.Body(data, count);
    bodyWritten += static_cast<int64_t>(count);
}

void ResponseSplit::End() {
    // The ended flag keeps a second End from sending the head again.
    if (!headEnded && !ended && !head.empty())
        sink.Head(head.data(), head.size());
    ended = true;
}

bool ResponseSplit::Finished() const {
    if (!headEnded)
        return HeadOverlong();
    if (chunked)
        return chunked->Done() || chunked->Broken();
    return framing.kind == BodyFraming::Kind::kRefused ||
           (framing.length >= 0 && bodyWritten >= framing.length);
}

bool ResponseSplit::BodyWhole() const {
    if (chunked)
        return chunked->Done();
    return framing.length < 0 || bodyWritten >= framing.length;
}

bool ResponseSplit::FramingBad() const {
    return framing.kind == BodyFraming::Kind::kRefused || (chunked && chunked->Broken());
}
