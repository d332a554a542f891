// The entry of the console velk: the application, its five long-lived
// windows in their fixed order, the splash screen, the message loop.

#include "console/settings/consoleglobals.h"
#include "console/ui/consolewindows.h"
#include "console/ui/splashscreen.h"
#include "console/ui/uitexts.h"
#include "console/ui/velkglobals.h"
#include "console/ui/velkmain.h"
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
        Application->Initialize();
        Application->SetTitle("Korvane Console");
        CreateConsoleWindows(WindowOwner::Application);
        // Created after the main window, so it shows the branded texts.
        SplashScreen = new TSplashScreen(Application);
        SplashScreen->SetHeight(SplashScreen->Panel1->Height());
        SplashScreen->SetWidth(SplashScreen->Panel1->Width());
        SplashScreen->Show();
        SplashScreen->Update();
        Application->Run();
    } catch (const Exception& e) {
        Application->ShowException(e);
    }
    return ReportExitStatus(0);
}
