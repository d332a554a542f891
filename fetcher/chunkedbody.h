#pragma once
// A body sent with the chunked transfer coding (RFC 9112, section 7.1),
// decoded as it arrives in pieces: only the chunks' data is kept, never the
// framing.

#include <cstddef>
#include <cstdint>
#include <string>

class ChunkedBody {
  public:
    // Takes the next received bytes and appends the data they carry to out.
    // Bytes after the last chunk and its trailer section are ignored.
    void Take(const char* data, size_t count, std::string& out);

    // The last chunk and the trailer section have arrived.
    bool Done() const { return state == State::kDone; }
    // The framing is not that of the coding; nothing more is decoded.
    bool Broken() const { return state == State::kBroken; }

  private:
    enum class State { kSize, kData, kDataEnd, kTrailer, kDone, kBroken };

    size_t TakeLine(const char* data, size_t count);
    void EndLine();
    void EndSizeLine();

    State state = State::kSize;
    uint64_t left = 0;  // data bytes of the current chunk still to come
    std::string line;   // the size, data-end or trailer line gathered so far
    size_t trailer = 0; // bytes of the trailer section so far
};
