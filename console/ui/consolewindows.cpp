/*
 * Creates the console's long-lived windows either through the application or with new, destroys
 * caller-owned ones in reverse order, and runs the startup steps that show the splash screen.
 * Create and Destroy take the global pointers by reference, so the globals are set and cleared in
 * place.
 */
#include "console/ui/consolewindows.h"

#include "console/ui/dlginfo.h"
#include "console/ui/downset.h"
#include "console/ui/mailset.h"
#include "console/ui/runningmsg.h"
#include "console/ui/splashscreen.h"
#include "console/ui/velkmain.h"
#include "platform/vcl/forms.h"

namespace {

template <class Window> void Create(Window*& window, WindowOwner owner) {
    if (owner == WindowOwner::Application)
        Application->CreateForm(window);
    else
        window = new Window(nullptr);
}

template <class Window> void Destroy(Window*& window) {
    // Deleting a null pointer does nothing, which is how windows that were never created are
    // skipped.
    delete window;
    window = nullptr;
}

} // namespace

void CreateConsoleWindows(WindowOwner owner) {
    Create(KVConsole, owner);
    Create(FormEmailSet, owner);
    Create(FormDownloadSettings, owner);
    Create(DlgInfo, owner);
    Create(RunningMsg, owner);
}

void DestroyConsoleWindows() {
    Destroy(RunningMsg);
    Destroy(DlgInfo);
    Destroy(FormDownloadSettings);
    Destroy(FormEmailSet);
    Destroy(KVConsole);
}

void StartConsole() {
    Application->Initialize();
    Application->SetTitle("Korvane Console");
    CreateConsoleWindows(WindowOwner::Application);
    SplashScreen = new TSplashScreen(Application);
    SplashScreen->SetHeight(SplashScreen->Panel1->Height());
    SplashScreen->SetWidth(SplashScreen->Panel1->Width());
    SplashScreen->Show();
    SplashScreen->Update();
}
