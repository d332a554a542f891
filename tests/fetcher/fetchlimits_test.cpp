#include "fetcher/fetchlimits.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Only a whole positive number no larger than the default shortens the
// time-out; anything else leaves the 90 seconds.
TEST(ReadFetchLimits, TakesTheTimeOutOnlyFromAUsableNumber) {
    const struct {
        const char* value; // null: the variable is not set
        int timeoutMs;
    } cases[] = {
        {nullptr, 90000},
        {"", 90000},
        {"300", 300},
        {"1", 1},
        {"90000", 90000},
        {"90001", 90000},
        {"0", 90000},
        {"-300", 90000},
        {"300ms", 90000},
        {" 300", 300},
        {"300 ", 90000},
        {"99999999999999999999", 90000},
    };
    for (const auto& c : cases) {
        if (c.value == nullptr)
            unsetenv("KV_FENDLE_TIMEOUT_MS");
        else
            setenv("KV_FENDLE_TIMEOUT_MS", c.value, 1);
        EXPECT_EQ(ReadFetchLimits().timeoutMs, c.timeoutMs) << (c.value ? c.value : "(unset)");
    }
    unsetenv("KV_FENDLE_TIMEOUT_MS");
}

} // namespace
