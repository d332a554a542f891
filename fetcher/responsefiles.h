#pragma once
// The two work files of one response, as the sink of its split: the head
// file gets the head, the body file the body, each written as it comes
// (no buffer of its own: a stopped run leaves on disk what had arrived).

#include "fetcher/responsesplit.h"

class ResponseFiles : public ResponseSink {
  public:
    // Creates or truncates both files; a name that is a link, or anything but
    // a regular file, is not opened and counts as a write error.
    ResponseFiles(const char* headFileName, const char* bodyFileName);
    ~ResponseFiles() override;
    ResponseFiles(const ResponseFiles&) = delete;
    ResponseFiles& operator=(const ResponseFiles&) = delete;

    void Head(const char* data, size_t count) override { Write(headFile, data, count); }
    void Body(const char* data, size_t count) override { Write(bodyFile, data, count); }

    void Close();
    bool WriteFailed() const { return writeError != 0; }
    int WriteError() const { return writeError; }

  private:
    int Open(const char* name);
    void Write(int file, const char* data, size_t count);
    void CloseFile(int& file);

    // Before the files: opening them records its error here.
    int writeError = 0;
    int headFile;
    int bodyFile;
};
