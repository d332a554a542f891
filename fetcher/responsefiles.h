#pragma once
// The two work files of one response. The received stream is split at the
// blank line that ends the head, however the head arrives in pieces: the head
// file gets exactly the head, the body file exactly the bytes after it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class ChunkedBody;

class ResponseFiles {
  public:
    // A head that has not ended within this many bytes is not a response.
    static constexpr size_t kMaxHeadLength = 64 * 1024;

    // Creates or truncates both files; a name that is a link, or anything but
    // a regular file, is not opened and counts as a write error.
    ResponseFiles(const char* headFileName, const char* bodyFileName);
    ~ResponseFiles();
    ResponseFiles(const ResponseFiles&) = delete;
    ResponseFiles& operator=(const ResponseFiles&) = delete;

    // Gathers head bytes. Returns true when the head ended within them; rest
    // then holds the bytes that followed it.
    bool GatherHead(const char* data, size_t count, std::string& rest);
    // Writes body bytes, never more than the limit set; with the chunked
    // coding, the data the chunks carry.
    void WriteBody(const char* data, size_t count);
    void LimitBody(int64_t length) { bodyLimit = length; }
    void DecodeChunked();

    bool HeadEnded() const { return headEnded; }
    bool HeadOverlong() const { return !headEnded && head.size() >= kMaxHeadLength; }
    const std::string& Head() const { return head; }
    int64_t BodyWritten() const { return bodyWritten; }
    // Nothing more is wanted: the announced body is whole, the last chunk
    // came, the chunk framing broke, or the head is overlong.
    bool Finished() const;
    // The body arrived as whole as its framing tells.
    bool BodyWhole() const;
    bool FramingBroken() const;

    // Closes both files; a head that never ended is written as it arrived.
    void Close();
    bool WriteFailed() const { return writeError != 0; }
    int WriteError() const { return writeError; }

  private:
    FILE* Open(const char* name);
    void Write(FILE* file, const char* data, size_t count);
    void CloseFile(FILE*& file);

    // Before the files: opening them records its error here, and the body
    // file's stream writes into the buffer.
    int writeError = 0;
    std::vector<char> bodyBuffer;
    FILE* headFile;
    FILE* bodyFile;
    std::string head;
    bool headEnded = false;
    int64_t bodyWritten = 0;
    int64_t bodyLimit = -1;
    std::unique_ptr<ChunkedBody> chunked;
    std::string decoded;
};
