// The entry of the console velk: the application, its five long-lived
// windows in their fixed order, the splash screen, the message loop.

#include "console/settings/consoleglobals.h"
#include "console/ui/consolewindows.h"
#include "console/ui/velkglobals.h"
#include "platform/vcl/forms.h"
#include "platform/win/exitstatus.h"
#include "platform/win/process.h"

// Built before main runs, in this order, and destroyed in the reverse order.
kvdatahandler DataHandler;
kvloghandler ConsoleLog("velk.log", nullptr);

int main(int argc, char** argv) {
    RestoreChildSignal();
    ConsoleArgc = argc;
    ConsoleArgv = argv;
    try {
        StartConsole();
        Application->Run();
    } catch (const Exception& e) {
        Application->ShowException(e);
    }
    return ReportExitStatus(0);
}
