#include "fetcher/fetchlimits.h"

#include <cstdlib>

FetchLimits ReadFetchLimits() {
    FetchLimits limits;
    const char* text = std::getenv("KV_FENDLE_TIMEOUT_MS");
    if (text == nullptr || *text == '\0')
        return limits;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (*end == '\0' && value > 0 && value <= limits.timeoutMs)
        limits.timeoutMs = static_cast<int>(value);
    return limits;
}
