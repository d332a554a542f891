#pragma once
// The one place where the scheduler starts a program (crontab, the cron
// daemon): directly, never through a shell.

#include <chrono>
#include <string>
#include <vector>

// The platform's code for a wait that timed out.
constexpr unsigned long ERROR_TIMEOUT = 1460;

// How long the scheduler waits for a program it runs, unless told otherwise.
constexpr std::chrono::milliseconds kProgramTimeLimit{30000};

struct SpawnResult {
    // errno when the program could not be started or waited for; ETIMEDOUT
    // when it did not end within the limit and was killed
    int error = 0;
    int exitStatus = 0; // its exit status, or 128 plus the signal that ended it
    std::string output; // what it wrote on its standard output
    std::string errors; // and on its standard error
};

// Runs program with args (args[0] included), feeds input on its standard
// input, collects its standard output and standard error. A program still
// running after limit is killed with everything it started.
SpawnResult RunProgram(const std::vector<std::string>& args,
                       const std::string& input,
                       std::chrono::milliseconds limit = kProgramTimeLimit);

// Runs program with args with no standard streams (all on /dev/null) and
// waits only for that process, for at most limit: a daemon it leaves behind
// keeps running.
SpawnResult RunDetached(const std::vector<std::string>& args,
                        std::chrono::milliseconds limit = kProgramTimeLimit);

// The words for a program that could not be run, timed out or failed,
// naming it (with the first line of what it said on its standard error).
std::string SpawnFailureText(const std::vector<std::string>& args,
                             const SpawnResult& result,
                             std::chrono::milliseconds limit);
