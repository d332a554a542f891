#pragma once
// A log file kept open for appending, with an optional second file that
// receives the same lines.

#include <fstream>
#include <memory>

class loghandler {
  public:
    // secondFileName may be null. A log file that cannot be opened loses its
    // lines silently.
    loghandler(const char* fileName, const char* secondFileName);
    ~loghandler();
    loghandler(const loghandler&) = delete;
    loghandler& operator=(const loghandler&) = delete;

    // Appends one line "time | text" (the time alone for an empty text) to the
    // second file and the log file and returns text; null when there is no
    // log stream at all.
    const char* WriteLogLine(int code, const char* text);

  private:
    std::unique_ptr<char[]> fileName_;
    std::unique_ptr<char[]> secondFileName_;
    std::unique_ptr<std::ofstream> stream_;
    int secondFile_ = -1;
};
