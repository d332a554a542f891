// The console with a known-product list of 10,000 products: start-up to the
// shown main window, switching the tree's view, checking a leaf.

#include "console/settings/consoleglobals.h"
#include "console/ui/consolewindows.h"
#include "console/ui/velkmain.h"
#include "platform/vcl/responder.h"
#include "tempdir.h"

#include "benchdir.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

kvdatahandler DataHandler;
kvloghandler ConsoleLog("/dev/null", nullptr);

namespace {

namespace fs = std::filesystem;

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
    fs::current_path(scratch.Path());
    // The scheduler counts as unreachable: its message is answered.
    UseBenchScheduler(scratch.Path(), false);
    WriteBenchProductLists(scratch.Path());
}

void StartUpToShownWindow(benchmark::State& state) {
    PrepareDirectory();
    ModalResponder responder;
    responder.Always(ModalResponder::Result(mrOk));
    for (auto _ : state) {
        CreateConsoleWindows(WindowOwner::Caller);
        KVConsole->Show();
        state.PauseTiming();
        if (DataHandler.KnownProductCount() != kBenchProducts)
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
