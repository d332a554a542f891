// taskrun: started by cron with one work item's file; runs the work item
// when it is due.

#include "platform/scheduler/jobrun.h"
#include "platform/win/exitstatus.h"
#include "platform/win/process.h"

#include <paths.h>
#include <utmpx.h>

int main(int argc, char** argv) {
    RestoreChildSignal();
    if (argc != 2)
        return ReportExitStatus(2);
    return ReportExitStatus(RunWorkItemFile(argv[1], _PATH_UTMPX));
}
