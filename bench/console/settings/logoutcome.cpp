// The outcome of the agent's runs as the console reads it after a run: the
// last exit code and the last error code of a log. run_logread.sh times it
// as a whole process beside grep on the same file.

#include "console/settings/logreaders.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: logoutcome LOG\n");
        return 2;
    }
    int exitCode = -1;
    int exitResult = ReadExitCode(argv[1], &exitCode);
    int errorCode = LastErrorCode(argv[1]);
    std::printf("exit code %d, last error code %d\n", exitResult, errorCode);
    return 0;
}
