#pragma once
// The one place where the scheduler starts a program (crontab, the cron
// daemon): directly, never through a shell.

#include <string>
#include <vector>

struct SpawnResult {
    int error = 0;      // errno when the program could not be started or waited for
    int exitStatus = 0; // its exit status, or 128 plus the signal that ended it
    std::string output; // what it wrote on its standard output
    std::string errors; // and on its standard error
};

// Runs program with args (args[0] included), feeds input on its standard
// input, collects its standard output and standard error.
SpawnResult RunProgram(const std::vector<std::string>& args, const std::string& input);

// Runs program with args with no standard streams (all on /dev/null) and
// waits only for that process: a daemon it leaves behind keeps running.
SpawnResult RunDetached(const std::vector<std::string>& args);
