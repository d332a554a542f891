#include "fetcher/nettimeout.h"

#include <chrono>
#include <cstdlib>

namespace {
const int kDefaultTimeoutMs = 90000;
}

int NetworkTimeoutMs() {
    const char* text = std::getenv("KV_FENDLE_TIMEOUT_MS");
    if (text == nullptr || *text == '\0')
        return kDefaultTimeoutMs;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value <= 0 || value > kDefaultTimeoutMs)
        return kDefaultTimeoutMs;
    return static_cast<int>(value);
}

int64_t MonotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
