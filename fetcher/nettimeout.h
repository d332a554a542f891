#pragma once

#include <cstdint>
// The one time-out of the fetcher's network waits, on both roads.

// Milliseconds: 90 seconds, or the value of KV_FENDLE_TIMEOUT_MS when that
// holds a positive number (tests use it to meet silent peers quickly).
int NetworkTimeoutMs();

// Milliseconds of a clock that only moves forward, for deadlines.
int64_t MonotonicMs();
