#pragma once
// Text-mode files as the system keeps them: a line feed written is stored as
// carriage return and line feed, and a carriage return before a line feed is
// dropped when reading.

#include <cstddef>
#include <cstdio>

class TextReader {
  public:
    TextReader() = default;
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;
    ~TextReader();

    // Only a regular file opens: see OpenRegularFile.
    bool Open(const char* path);
    void Close();
    int Handle() const { return fd_; }
    // As fgets: up to size - 1 characters, the line feed kept and a NUL
    // after them; returns how many, 0 at the end. The line may hold NULs.
    size_t ReadLine(char* buffer, int size);
    // Consumes a line feed waiting next; true when there was one.
    bool SkipLineFeed();

  private:
    int Get();
    int PeekRaw(size_t ahead);

    int fd_ = -1;
    unsigned char buffer_[65536];
    size_t position_ = 0;
    size_t length_ = 0;
};

// A descriptor for reading a regular file, or -1. Anything else (a folder, a
// FIFO, a device) is refused without blocking: a FIFO with no writer would
// hold the open for ever, a device may never end.
int OpenRegularFile(const char* path);

// Writes the text with every line feed stored as carriage return and line feed.
bool WriteText(FILE* file, const char* text, size_t length);
bool WriteText(FILE* file, const char* text);
