#pragma once
// Runs the real fendle program in a folder and gives what it did.

#include <string>
#include <vector>

struct FendleRun {
    int status = -1; // the exit status; -1 when it did not end normally
    std::string out;
    std::string err;
};

FendleRun
RunFendle(const std::string& folder, const std::vector<std::string>& args, int timeoutSeconds = 60);

// A loopback URL on port.
std::string LocalUrl(int port, const std::string& path);
