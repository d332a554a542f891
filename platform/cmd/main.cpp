// cmd: the command interpreter that COMSPEC names; "cmd /c FILE" runs a
// batch file and exits with the status of the last program it ran.
#include "platform/cmd/batchfile.h"
#include "platform/win/exitstatus.h"
#include "platform/win/process.h"

#include <cstdio>
#include <strings.h>

int main(int argc, char** argv) {
    RestoreChildSignal();
    if (argc < 3 || strcasecmp(argv[1], "/c") != 0) {
        std::fprintf(stderr, "usage: cmd /c FILE\n");
        return ReportExitStatus(1);
    }
    return ReportExitStatus(RunBatchFile(argv[2], stdout, stderr));
}
