// The console's start-up as velk does it, timed from outside as a whole
// process: with "--prepare DIR" it writes the program directory (10,000
// known products); with DIR it starts there as velk starts and ends the
// moment the main window is visible, so the process's wall time is the time
// from exec to the shown window. Run it on an X display (run_startup.sh
// makes one) or offscreen.

#include "console/settings/consoleglobals.h"
#include "console/ui/consolewindows.h"
#include "console/ui/velkglobals.h"
#include "console/ui/velkmain.h"

#include "benchdir.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

kvdatahandler DataHandler;
kvloghandler ConsoleLog("/dev/null", nullptr);

int main(int argc, char** argv) {
    bool prepare = argc == 3 && std::strcmp(argv[1], "--prepare") == 0;
    if (argc != 2 + prepare || chdir(argv[argc - 1]) != 0) {
        std::fprintf(stderr, "usage: velk_startup [--prepare] PROGRAM_DIR\n");
        return 2;
    }
    UseBenchScheduler(".", true);
    ConsoleArgc = 1;
    ConsoleArgv = argv;
    if (prepare) {
        // The first start writes "kv.txt" with the defaults, in the
        // main window's constructor.
        WriteBenchProductLists(".");
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        CreateConsoleWindows(WindowOwner::Caller);
        _exit(0);
    }
    // velk's entry, up to the main window that its message loop shows.
    StartConsole();
    KVConsole->Show();
    bool loaded = DataHandler.KnownProductCount() == kBenchProducts;
    // Nothing after the shown window is timed: no teardown.
    std::fflush(nullptr);
    _exit(loaded ? 0 : 1);
}
