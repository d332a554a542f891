#pragma once
// Runs the real corvix and collects its full 32-bit status and its output.

#include "files.h"
#include "tempdir.h"

#include <map>
#include <string>
#include <vector>

struct CorvixResult {
    int Status = -1000; // the full status the program reported
    std::string Out;
    std::string Err;
    double Seconds = 0;
};

struct CorvixOptions {
    std::map<std::string, std::string> Environment; // added to the test's own
    bool DenySockets = false;                       // the child cannot create sockets
    bool NoArguments = false;                       // argc 1: the program name alone
    double TimeLimit = 150; // seconds; then the child is killed and Status is kTimedOut
    long FileSizeLimit = 0; // bytes any file of the child may reach; 0: no limit
    // Bytes of address space the child may take; 0: no limit. Not applied
    // under AddressSanitizer, whose shadow memory needs far more.
    long MemoryLimit = 0;
};

constexpr int kTimedOut = -3000;

// Body, subject "s", sender a@x, recipient b@x and the loopback server at port,
// then the extra arguments.
std::vector<std::string> MailArgs(const std::string& body,
                                  const std::string& port,
                                  const std::vector<std::string>& extra = {});
std::vector<std::string>
MailArgs(const std::string& body, int port, const std::vector<std::string>& extra = {});
CorvixResult RunCorvix(const std::vector<std::string>& args, const CorvixOptions& options = {});
std::string CorvixPath();
// The text between the quotes of the report's info line, or "<no report>".
std::string InfoLine(const std::string& err);
