// tiskel: the script runner that "agent.bat" starts on "scriptdata".
#include "platform/win/exitstatus.h"
#include "runner/scriptrunner.h"

int main(int argc, char** argv) {
    return ReportExitStatus(RunScript(argc, argv));
}
