// In-memory throughput of the mail sender's codecs.
#include "mailer/base64.h"
#include "mailer/md5.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<unsigned char> Data(size_t size) {
    std::vector<unsigned char> data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<unsigned char>(i * 2654435761u >> 13);
    return data;
}

void BM_Md5Buffer(benchmark::State& state) {
    std::vector<unsigned char> data = Data(size_t(state.range(0)));
    unsigned char digest[kMd5DigestSize];
    for (auto _ : state) {
        Md5Buffer(data.data(), data.size(), digest);
        benchmark::DoNotOptimize(digest);
    }
    // Throughput is derived from the iterations times the buffer size.
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Md5Buffer)->Arg(64)->Arg(4096)->Arg(1 << 20);

void BM_Base64Encode(benchmark::State& state) {
    std::vector<unsigned char> data = Data(size_t(state.range(0)));
    // Four characters for each whole group of three bytes, and 8 more cover the padded last group.
    // For 57 bytes this is 76 + 8 = 84.
    std::vector<char> out(data.size() / 3 * 4 + 8);
    for (auto _ : state) {
        Base64Encode(data.data(), data.size(), out.data(), out.size(), nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Base64Encode)->Arg(57)->Arg(1 << 20);

} // namespace
