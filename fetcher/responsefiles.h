#pragma once
// The two work files of one response. The received stream is split at the
// blank line that ends the head, however the head arrives in pieces: the head
// file gets exactly the head, the body file exactly the bytes after it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class ResponseFiles {
  public:
    // A head that has not ended within this many bytes is not a response.
    static constexpr size_t kMaxHeadLength = 64 * 1024;

    // Creates or truncates both files.
    ResponseFiles(const char* headFileName, const char* bodyFileName);
    ~ResponseFiles();
    ResponseFiles(const ResponseFiles&) = delete;
    ResponseFiles& operator=(const ResponseFiles&) = delete;

    // Gathers head bytes. Returns true when the head ended within them; rest
    // then holds the bytes that followed it.
    bool GatherHead(const char* data, size_t count, std::string& rest);
    // Writes body bytes, never more than the limit set.
    void WriteBody(const char* data, size_t count);
    void LimitBody(int64_t length) { bodyLimit = length; }

    bool HeadEnded() const { return headEnded; }
    bool HeadOverlong() const { return !headEnded && head.size() >= kMaxHeadLength; }
    const std::string& Head() const { return head; }
    int64_t BodyWritten() const { return bodyWritten; }
    // Nothing more is wanted: the announced body is whole, or the head overlong.
    bool Finished() const;

    // Closes both files; a head that never ended is written as it arrived.
    void Close();
    bool WriteFailed() const { return writeError != 0; }
    int WriteError() const { return writeError; }

  private:
    FILE* Open(const char* name);
    void Write(FILE* file, const char* data, size_t count);
    void CloseFile(FILE*& file);

    std::vector<char> bodyBuffer; // before bodyFile: the stream writes into it
    FILE* headFile;
    FILE* bodyFile;
    std::string head;
    bool headEnded = false;
    int64_t bodyWritten = 0;
    int64_t bodyLimit = -1;
    int writeError = 0;
};
