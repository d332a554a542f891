// The job chain's own overhead: "cmd /c agent.bat" -> tiskel -> "tmp.bat" ->
// cmd -> agent, against the same agent started directly with the same
// command line. The difference is what the chain adds to one run.
#include "console/settings/installationkey.h"
#include "console/settings/jobfiles.h"
#include "platform/win/childrun.h"
#include "tempdir.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct ChainDir {
    TempDir dir{"kvbench"};
    std::string path = dir.Path(); // real: the installation key depends on it
    std::string agentLine;

    ChainDir() {
        for (const char* program : {"cmd", "tiskel", "korvane"})
            symlink((std::string(KV_PROG_DIR) + "/" + program).c_str(),
                    (path + "/" + program).c_str());
        setenv("COMSPEC", (path + "/cmd").c_str(), 1);
        chdir(path.c_str());
        kvdatahandler store;
        store.DefaultSettings('c', path.c_str(), 1, 1, 2002, 3, 0);
        store.SetUserId("bench user");
        store.SetPassword("bench \"pw\"", 0);
        char key[kInstallationKeyLength + 1];
        ComputeInstallationKey(key);
        AgentService service{"http://127.0.0.1:9/client_access/client_qry.asp?", 1};
        WriteJobFiles("agent.bat", "scriptdata", "tiskel", store, key, service);
        agentLine = path + "/" + BuildAgentCommandLine(store, service);
    }
};

ChainDir& Dir() {
    static ChainDir dir;
    return dir;
}

void Run(benchmark::State& state, const std::string& line) {
    ChildStart start;
    start.commandLine = line;
    start.showMode = SW_MINIMIZE;
    DWORD status = 0;
    if (!RunChild(start, status))
        state.SkipWithError("cannot start");
    else if (status != 0)
        state.SkipWithError("nonzero status");
}

// What one process start costs on this machine: the chain adds three.
void BM_TrivialProgram(benchmark::State& state) {
    for (auto _ : state)
        Run(state, "/bin/true");
}

double TimedRun(benchmark::State& state, const std::string& line) {
    auto start = std::chrono::steady_clock::now();
    Run(state, line);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_AgentDirectly(benchmark::State& state) {
    for (auto _ : state)
        Run(state, Dir().agentLine);
}

void BM_WholeChain(benchmark::State& state) {
    std::string line = Dir().path + "/cmd /c agent.bat";
    for (auto _ : state)
        Run(state, line);
}

// Chain and direct run in turns, so that a busy machine weighs on both alike;
// the counters give the medians of each and of the chain's overhead.
void BM_ChainOverhead(benchmark::State& state) {
    std::string chain = Dir().path + "/cmd /c agent.bat";
    std::vector<double> chainMs, directMs;
    for (auto _ : state) {
        chainMs.push_back(TimedRun(state, chain));
        directMs.push_back(TimedRun(state, Dir().agentLine));
    }
    state.counters["chain_ms"] = Median(chainMs);
    state.counters["direct_ms"] = Median(directMs);
    state.counters["overhead_ms"] = Median(chainMs) - Median(directMs);
}

} // namespace

BENCHMARK(BM_ChainOverhead)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_TrivialProgram)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_AgentDirectly)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WholeChain)->Unit(benchmark::kMillisecond)->MinTime(2.0);
