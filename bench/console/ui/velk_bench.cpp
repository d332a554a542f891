// The console with a known-product list of 10,000 products: start-up to the
// shown main window, switching the tree's view, checking a leaf.

#include "console/settings/consoleglobals.h"
#include "console/ui/consolewindows.h"
#include "console/ui/velkmain.h"
#include "platform/scheduler/schedconfig.h"
#include "platform/vcl/responder.h"
#include "tempdir.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

kvdatahandler DataHandler;
kvloghandler ConsoleLog("/dev/null", nullptr);

namespace {

namespace fs = std::filesystem;

constexpr int kProducts = 10000;

// Runs before the first window creates the Qt application.
const bool kOffscreen = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return true;
}();

// A program directory with the product list, made current once.
void PrepareDirectory() {
    static bool done = false;
    if (done)
        return;
    done = true;
    // Lives until the benchmark program ends, and goes with it.
    static TempDir scratch("kv-velk-bench-");
    fs::path dir = scratch.Path();
    fs::current_path(dir);
    // A private scheduler that counts as unreachable: the machine's cron is
    // neither probed nor started.
    SchedulerConfig config = DefaultSchedulerConfig();
    config.folder = (dir / "tasks").string();
    config.spoolDir = (dir / "spool").string();
    config.cronPidFile = (dir / "crond.pid").string();
    config.cronDaemon = (dir / "no-cron").string();
    config.callerUid = 1000;
    SetSchedulerConfig(config);
    const char* types[] = {"Web Servers", "Mail Servers", "Database Servers", "Operating Systems"};
    const char* oses[] = {"Linux", "Solaris", "FreeBSD", "Windows 2000"};
    const char* languages[] = {"it", "en", "enus"};
    std::ofstream known("knowprods.txt", std::ios::binary);
    known << "Know product list\r\n";
    std::ofstream handled("handledprods.txt", std::ios::binary);
    handled << "Handled product list\r\n";
    for (int i = 1; i <= kProducts; ++i) {
        std::string line = std::to_string(i) + "|Company" + std::to_string(i % 97) + "|Product" +
                           std::to_string(i) + "|" + std::to_string(i % 7) + ".0|" + types[i % 4] +
                           "|" + languages[i % 3] + "|" + oses[(i / 4) % 4] + "|" +
                           std::to_string(i % 5) + "|extra\r\n";
        known << line;
        if (i % 100 == 0)
            handled << line;
    }
}

void StartUpToShownWindow(benchmark::State& state) {
    PrepareDirectory();
    ModalResponder responder;
    responder.Always(ModalResponder::Result(mrOk));
    for (auto _ : state) {
        CreateConsoleWindows(WindowOwner::Caller);
        KVConsole->Show();
        state.PauseTiming();
        if (DataHandler.KnownProductCount() != kProducts)
            state.SkipWithError("the product list was not loaded");
        DestroyConsoleWindows();
        state.ResumeTiming();
    }
}
BENCHMARK(StartUpToShownWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

void SwitchView(benchmark::State& state) {
    PrepareDirectory();
    ModalResponder responder;
    responder.Always(ModalResponder::Result(mrOk));
    CreateConsoleWindows(WindowOwner::Caller);
    KVConsole->Show();
    int view = 0;
    for (auto _ : state) {
        view = (view + 1) % 4;
        KVConsole->RadioGroupViewMode->SetItemIndex(view);
    }
    DestroyConsoleWindows();
}
BENCHMARK(SwitchView)->Unit(benchmark::kMillisecond)->Iterations(8);

void CheckLeaf(benchmark::State& state) {
    PrepareDirectory();
    ModalResponder responder;
    responder.Always(ModalResponder::Result(mrOk));
    CreateConsoleWindows(WindowOwner::Caller);
    KVConsole->Show();
    KVConsole->RadioGroupViewMode->SetItemIndex(0);
    TElTree* tree = KVConsole->ElTreeAvailables;
    // A leaf deep in the list: the last item.
    TElTreeItem* leaf = tree->Items()->Item(tree->Items()->Count() - 1);
    for (auto _ : state)
        tree->UserClickCheckBox(leaf);
    DestroyConsoleWindows();
}
BENCHMARK(CheckLeaf)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
