// Loading (with sorting) a known-product list of 10,000 products.

#include "console/settings/kvdatahandler.h"
#include "tempdir.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

// Writes a header line, then one line per id from 1 to products, with fields split by '|' and
// ended by CRLF. The fixed seed 7 makes every run write the same file, so timings stay comparable.
std::string WriteList(const TempDir& dir, int products) {
    std::string file = dir.File("knowprods.txt");
    FILE* out = std::fopen(file.c_str(), "wb");
    std::fprintf(out, "Know product list\r\n");
    std::mt19937 random(7);
    const char* types[] = {"Web Server", "Mail Server", "Database Server", "Firewall"};
    const char* languages[] = {"it", "en", "enus"};
    for (int id = 1; id <= products; ++id) {
        // One draw feeds every field through different shifts and moduli; for r = 1234, the
        // company is 1234 % 300 = 34 and the type is types[1234 % 4 = 2], "Database Server".
        unsigned r = random();
        std::fprintf(out,
                     "%d|Company %u|Product %u|%u.%u|%s|%s|Linux|2.%u|\r\n",
                     id,
                     r % 300,
                     (r >> 8) % 5000,
                     (r >> 4) % 9,
                     r % 10,
                     types[r % 4],
                     languages[(r >> 3) % 3],
                     (r >> 6) % 7);
    }
    std::fclose(out);
    return file;
}

void BM_LoadKnownProducts(benchmark::State& state) {
    TempDir dir("kvknowbench.");
    // The file is written before the timed loop, so only reading and sorting are measured.
    std::string file = WriteList(dir, static_cast<int>(state.range(0)));
    kvdatahandler store;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.ReadKnownProducts(file.c_str()));
    // Checked once after the loop: a count other than the requested number of products reports an
    // error instead of a time.
    if (store.KnownProductCount() != state.range(0))
        state.SkipWithError("the list did not load whole");
}

} // namespace

BENCHMARK(BM_LoadKnownProducts)->Arg(10000)->Unit(benchmark::kMillisecond);
