/*
 * Opens the log once, appending in binary, and optionally a second file that is truncated at open.
 * Each WriteLogLine call builds "time | text", turns its line end into carriage return and line
 * feed, writes it to the second file, then writes and flushes it to the log stream.
 */
#include "console/settings/loghandler.h"

#include "console/settings/logline.h"
#include "platform/posix/writeall.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <new>
#include <unistd.h>

namespace {

// A null name gives a null copy, so a missing second file is known by secondFileName_.
std::unique_ptr<char[]> CopyName(const char* name) {
    if (name == nullptr)
        return nullptr;
    std::size_t size = std::strlen(name) + 1;
    std::unique_ptr<char[]> copy(new char[size]);
    std::memcpy(copy.get(), name, size);
    return copy;
}

// The line as it lies on disk: its line end is carriage return and line feed.
std::string OnDisk(std::string line) {
    // Needs a line ending in "\n", as LogLine returns: "t\n" becomes "t\r\n".
    line.insert(line.size() - 1, "\r");
    return line;
}

} // namespace

loghandler::loghandler(const char* fileName, const char* secondFileName)
    : fileName_(CopyName(fileName)), secondFileName_(CopyName(secondFileName)) {
    // Binary mode writes the "\r\n" unchanged, and appending keeps earlier runs' lines.
    stream_.reset(new (std::nothrow) std::ofstream(
        fileName_.get(), std::ios::out | std::ios::app | std::ios::binary));
    if (!stream_)
        std::fprintf(stderr, "Cannot open log file %s\n", fileName_.get());
    if (secondFileName_)
        secondFile_ = open(secondFileName_.get(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

loghandler::~loghandler() {
    if (secondFile_ >= 0)
        close(secondFile_);
}

const char* loghandler::WriteLogLine(int /*code*/, const char* text) {
    char timeText[kLogTimeLength + 1];
    LogTimeText(std::time(nullptr), timeText);
    std::string line = OnDisk(LogLine(timeText, text));
    if (secondFile_ >= 0)
        WriteAll(secondFile_, line);
    if (!stream_)
        return nullptr;
    stream_->write(line.data(), static_cast<std::streamsize>(line.size()));
    stream_->flush();
    return text;
}
