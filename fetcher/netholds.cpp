/*
 * Counts holds on the network layer; a clean-up never takes the count below zero.
 */
#include "fetcher/netholds.h"

namespace {
int holds = 0;
}

void NetStartup() {
    ++holds;
}

void NetCleanup() {
    if (holds > 0)
        --holds;
}

bool NetStarted() {
    return holds > 0;
}
