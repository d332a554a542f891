/*
 * Reads the steady clock, so deadlines don't move when the wall clock is set.
 */
#include "fetcher/nettimeout.h"

#include <chrono>

int64_t MonotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
