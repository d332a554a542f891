#pragma once
// Text files as the system keeps them on disk: every line the system writes
// ends with carriage return and line feed, and readers drop a carriage return
// that stands before a line feed ("text mode").

#include <cstdio>
#include <memory>
#include <string>
#include <sys/types.h>

// Reads whole physical lines of any length from a file opened for reading, or
// from text in memory, read the same way.
class TextLineReader {
  public:
    explicit TextLineReader(const char* fileName);
    // The text must outlive the reader.
    static TextLineReader OfText(const std::string& text);
    ~TextLineReader();
    TextLineReader(const TextLineReader&) = delete;
    TextLineReader& operator=(const TextLineReader&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    // The next line with its line feed, if it has one; false at the end of the
    // data or on a read error. The text stays valid until the next call.
    bool Next(const char*& line, std::size_t& length);
    // How many lines Next would still give (0 on a read error); what it gives
    // next stays the same.
    std::size_t LinesLeft();

  private:
    explicit TextLineReader(FILE* file) : file_(file) {}
    FILE* file_ = nullptr;
    char* buffer_ = nullptr;
    std::size_t capacity_ = 0;
};

class ReplacementFile;

// Writes text with each line feed as carriage return and line feed.
class TextWriter {
  public:
    virtual ~TextWriter() = default;
    void Write(const char* text);
    void Write(const char* text, std::size_t length);
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

  protected:
    // Hands bytes on as they are: false when they could not be written.
    virtual bool Put(const char* bytes, std::size_t size) = 0;
    bool failed_ = false;
};

// Collects what is written in memory, as a file would hold it.
class TextStringWriter : public TextWriter {
  public:
    const std::string& Text() const { return text_; }

  protected:
    bool Put(const char* bytes, std::size_t size) override {
        text_.append(bytes, size);
        return true;
    }

  private:
    std::string text_;
};

// Writes a file whole or not at all: the lines go into a temporary file next
// to the target ("<target>.XXXXXX", locked while in use), which replaces the
// target only when every write succeeded. Each new writer first removes the
// temporary files of its target that a killed save left behind.
class TextFileWriter : public TextWriter {
  public:
    // mode is the permission of the new file before the umask applies. A
    // durable file reaches the disk before it replaces the target.
    TextFileWriter(const char* fileName, mode_t mode, bool durable = true);
    ~TextFileWriter();
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    // 0 when the target now holds everything written, else 1 (target untouched).
    int Commit();

  protected:
    bool Put(const char* bytes, std::size_t size) override;

  private:
    void CloseStream();

    std::unique_ptr<ReplacementFile> replacement_;
    FILE* file_ = nullptr;
};
