// tiskel: the script runner that "agent.bat" starts on "scriptdata".
#include "platform/win/exitstatus.h"
#include "platform/win/process.h"
#include "runner/scriptrunner.h"

int main(int argc, char** argv) {
    RestoreChildSignal();
    return ReportExitStatus(RunScript(argc, argv));
}
