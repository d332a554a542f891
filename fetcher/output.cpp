/*
 * Writes a message as it stands and flushes it at once.
 */
#include "fetcher/output.h"

#include <cstdio>

void WriteOut(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}
