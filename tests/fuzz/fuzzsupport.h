#pragma once
// What the fuzz harnesses share: a private scratch folder for the files a
// parser reads and writes, input splitting, and a property check that stops
// the run with a message so that the fuzzer keeps the input.

#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// A folder of this process alone, removed with its files at exit.
const std::string& FuzzDir();
// FuzzDir() + "/" + name.
std::string FuzzPath(const std::string& name);

void WriteBytes(const std::string& path, const std::string& bytes);
// The file's bytes; empty when it cannot be read. exists tells the two apart.
std::string ReadBytes(const std::string& path, bool* exists = nullptr);

// The input cut at every byte equal to separator (the separators dropped).
std::vector<std::string> SplitInput(const uint8_t* data, size_t size, char separator);

// Takes small numbers off the front of an input, then hands over the rest.
class InputTaker {
  public:
    InputTaker(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    // The next byte, or 0 once the input is used up.
    uint8_t Byte();
    std::string Rest() const { return std::string(reinterpret_cast<const char*>(data_), size_); }
    size_t Left() const { return size_; }

  private:
    const uint8_t* data_;
    size_t size_;
};

// A connected pair of sockets whose writing end a thread fills with the
// pieces, one send each, then shuts. The reading end goes to the code under
// test, which closes it; the destructor waits for the writer.
class SocketFeed {
  public:
    SocketFeed(int type, std::vector<std::string> pieces);
    ~SocketFeed();
    SocketFeed(const SocketFeed&) = delete;
    SocketFeed& operator=(const SocketFeed&) = delete;
    int Reader() const { return reader_; }

  private:
    int reader_ = -1;
    int writer_ = -1;
    std::vector<std::string> pieces_;
    std::thread thread_;
};

// The text cut into pieces whose sizes (1 to 256 bytes, or the rest up to
// longest) the sizes taker chooses; the pieces together are the text.
std::vector<std::string>
Pieces(const std::string& text, InputTaker& sizes, size_t longest = static_cast<size_t>(-1));

// The same pieces handed to take(data, size) in order, without a copy: a
// harness that feeds many small pieces costs no allocation for each.
template <typename Take>
void ForEachPiece(const std::string& text, InputTaker& sizes, size_t longest, Take take) {
    for (size_t done = 0; done < text.size();) {
        size_t size = 1 + sizes.Byte();
        if (size == 256 || size > text.size() - done)
            size = text.size() - done;
        if (size > longest)
            size = longest;
        take(text.data() + done, size);
        done += size;
    }
}

// The text with ASCII letters in lower case.
std::string Lower(std::string text);
// The text without the blanks and tabs at its ends.
std::string Trimmed(const std::string& text);

[[noreturn]] void FuzzFail(const char* file, int line, const char* what);

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            FuzzFail(__FILE__, __LINE__, #condition);                                              \
    } while (0)
