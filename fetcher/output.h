#pragma once
// The fetcher's messages go to the standard output without a final line end,
// so each is flushed at once for a watcher to see it.

void WriteOut(const char* text);
