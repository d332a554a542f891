#pragma once
#include <cstdint>

// Milliseconds of a monotonic clock, for time-outs.
uint64_t NetTickMs();
