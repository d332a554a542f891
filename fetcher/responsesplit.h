#pragma once
// The split of a received response stream at the blank line that ends its
// head, however the stream arrives in pieces: the sink gets exactly the head,
// then the body its framing gives (no more than an announced length; the
// data of the chunks of a chunked body). Works on memory alone.

#include "fetcher/bodyframing.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class ChunkedBody;

class ResponseSink {
  public:
    virtual ~ResponseSink() = default;
    virtual void Head(const char* data, size_t count) = 0;
    virtual void Body(const char* data, size_t count) = 0;
};

class ResponseSplit {
  public:
    // A head that has not ended within this many bytes is not a response.
    static constexpr size_t kMaxHeadLength = 64 * 1024;

    explicit ResponseSplit(ResponseSink& sink);
    ~ResponseSplit();
    ResponseSplit(const ResponseSplit&) = delete;
    ResponseSplit& operator=(const ResponseSplit&) = delete;

    // The next received bytes; body bytes go to the sink as they stand.
    void Take(const char* data, size_t count);
    // The stream is over: a head that never ended goes to the sink as it
    // arrived (up to the bound).
    void End();

    bool HeadEnded() const { return headEnded; }
    bool HeadOverlong() const { return !headEnded && head.size() >= kMaxHeadLength; }
    const std::string& Head() const { return head; }
    // Valid once the head ended.
    const BodyFraming& Framing() const { return framing; }
    int64_t BodyWritten() const { return bodyWritten; }
    // Nothing more is wanted: the announced body is whole, the last chunk
    // came, the framing was refused or broke, or the head is overlong.
    bool Finished() const;
    // The body arrived as whole as its framing tells.
    bool BodyWhole() const;
    // The framing cannot be trusted: refused by the head, or chunks broken.
    bool FramingBad() const;

  private:
    size_t GatherHead(const char* data, size_t count);
    void StartBody();
    void WriteBody(const char* data, size_t count);

    ResponseSink& sink;
    std::string head;
    bool headEnded = false;
    bool ended = false;
    BodyFraming framing;
    int64_t bodyWritten = 0;
    std::unique_ptr<ChunkedBody> chunked;
    std::string decoded;
};
