#pragma once
// What a text's bytes are: plain ASCII, UTF-8 with characters beyond ASCII,
// or something else (Latin-1, UTF-16, binary).

#include <cstddef>

enum class TextKind { kAscii, kUtf8, kOther };

// Follows UTF-8 across pieces of a text, however they are cut.
class Utf8Scan {
  public:
    void Feed(const void* data, size_t length);
    // The kind of everything fed so far, counting a sequence left open as not UTF-8.
    TextKind Kind() const;

  private:
    bool Accept(unsigned char byte);

    bool beyondAscii_ = false;
    bool broken_ = false;
    int pending_ = 0;                              // continuation bytes still due
    unsigned char lowest_ = 0x80, highest_ = 0xBF; // bounds of the next one
};

TextKind KindOfText(const char* text, size_t length);
// The label a text of this kind is declared with in a MIME part.
const char* CharsetOf(TextKind kind);
