#pragma once
// The clock of the fetcher's network deadlines.

#include <cstdint>

// Milliseconds of a clock that only moves forward.
int64_t MonotonicMs();
