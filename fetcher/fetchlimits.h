#pragma once
// The limits of one fetch, read once when the run starts and handed to both
// roads.

struct FetchLimits {
    // Milliseconds for each network reply; silence in a transfer is given
    // three of them.
    int timeoutMs = 90000;
};

// The default limits, with the time-out taken from KV_FENDLE_TIMEOUT_MS when
// that holds a positive number no larger than the default (tests use it to
// meet silent peers quickly).
FetchLimits ReadFetchLimits();
