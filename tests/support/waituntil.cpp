/*
 * The deadline is measured on the steady clock, so a change of the wall clock neither shortens nor
 * stretches the wait.
 */
#include "waituntil.h"

#include <algorithm>
#include <thread>

bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit,
               std::chrono::milliseconds step) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (condition())
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        // The last sleep is cut to the time that remains: limit 100 ms with step 5 s sleeps about
        // 100 ms, then asks once more.
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(step, deadline - now));
    }
}
