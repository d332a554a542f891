#pragma once
// A file read in text mode a block at a time, from its start and without
// moving its offset: carriage return and line feed become a line feed, a
// carriage return alone stays.

#include <cstddef>
#include <string_view>
#include <sys/types.h>

class TextBlocks {
  public:
    explicit TextBlocks(int fd) : fd_(fd) {}
    TextBlocks(const TextBlocks&) = delete;
    TextBlocks& operator=(const TextBlocks&) = delete;
    // The next piece, valid until the next call; empty at the end (or on a
    // read error, which `Failed` then tells).
    std::string_view Next();
    bool Failed() const { return failed_; }
    // Whether a carriage return not before a line feed was met so far.
    bool LoneCr() const { return loneCr_; }

  private:
    int fd_;
    off_t offset_ = 0;
    bool pendingCr_ = false; // a carriage return ended the last block
    bool failed_ = false;
    bool ended_ = false;
    bool loneCr_ = false;
    char raw_[1 << 16];
    char text_[(1 << 16) + 1];
};
