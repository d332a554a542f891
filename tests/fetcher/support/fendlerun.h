#pragma once
// Runs the real fendle program in a folder and gives what it did.

#include "fetcher/fetcherrors.h"

#include <string>
#include <vector>

struct FendleRun {
    int status = -1; // the exit status; -1 when it did not end normally
    std::string out;
    std::string err;
    double seconds = 0; // how long it ran
    int signal = 0;     // the signal that ended it, if one did
};

FendleRun
RunFendle(const std::string& folder, const std::vector<std::string>& args, int timeoutSeconds = 60);

// A run in the background: started, then waited for.
class FendleProcess {
  public:
    FendleProcess(const std::string& folder, const std::vector<std::string>& args);
    ~FendleProcess();
    FendleProcess(const FendleProcess&) = delete;
    FendleProcess& operator=(const FendleProcess&) = delete;
    void Signal(int signal);
    FendleRun Wait(int timeoutSeconds = 60);

  private:
    int pid = -1;
    int out = -1;
    int err = -1;
    double started = 0;
};

// A loopback URL on port.
std::string LocalUrl(int port, const std::string& path);

// The line fendle writes when its HTTP road fails: the table's code and text
// with the value of the moment (an errno, a resolver code, or a code again).
std::string HttpErrorLine(const FetchError& error, int value);
