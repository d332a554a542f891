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

    bool Open(const char* path);
    void Close();
    // As fgets: up to size - 1 characters, the line feed kept; null at the end.
    char* ReadLine(char* buffer, int size);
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

// A folder opens on this system but cannot be read as a file.
bool IsFolder(int fd);

// Writes the text with every line feed stored as carriage return and line feed.
bool WriteText(FILE* file, const char* text, size_t length);
bool WriteText(FILE* file, const char* text);
