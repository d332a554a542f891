// The outcome of an agent run read from a large "kv.log": its last exit code
// and its last error code. run_logread.sh builds the logs and times grep on
// the same files for comparison.

#include "console/settings/logreaders.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

void ReadOutcome(benchmark::State& state, const char* variable) {
    const char* log = std::getenv(variable);
    if (log == nullptr) {
        state.SkipWithError("no log named; run bench/console/settings/run_logread.sh");
        return;
    }
    for (auto _ : state) {
        int exitCode = -1;
        benchmark::DoNotOptimize(ReadExitCode(log, &exitCode));
        benchmark::DoNotOptimize(LastErrorCode(log));
    }
}

// Many runs, the last one ending with its exit-code line.
void BM_OutcomeOfRuns(benchmark::State& state) {
    ReadOutcome(state, "KV_BENCH_LOG");
}

// No exit-code line and no error code anywhere: every line is read.
void BM_OutcomeNothingFound(benchmark::State& state) {
    ReadOutcome(state, "KV_BENCH_LOG_NOTHING");
}

} // namespace

BENCHMARK(BM_OutcomeOfRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutcomeNothingFound)->Unit(benchmark::kMillisecond);
