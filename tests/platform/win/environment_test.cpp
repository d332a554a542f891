/*
 * Checks environment lookups that ignore the case of the name but still need the whole name, and
 * GetEnvironmentVariableA's buffer rules. A value that fits returns its length without the zero; a
 * buffer too small returns the size needed with the zero; a missing variable returns 0 with
 * ERROR_ENVVAR_NOT_FOUND.
 */
#include "platform/win/environment.h"

#include "platform/win/lasterror.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

TEST(Environment, LookupIgnoresCase) {
    setenv("KvComSpecProbe", "/prog/cmd", 1);
    EXPECT_EQ(FindEnvironmentVariable("kvcomspecprobe"), std::optional<std::string>("/prog/cmd"));
    EXPECT_EQ(FindEnvironmentVariable("KVCOMSPECPROBE"), std::optional<std::string>("/prog/cmd"));
    // Dropping the last letter finds nothing, so a name must match in full, not as a prefix.
    EXPECT_EQ(FindEnvironmentVariable("KvComSpecProb"), std::nullopt);
    unsetenv("KvComSpecProbe");
}

TEST(Environment, BufferSizes) {
    setenv("KV_ENV_PROBE", "12345", 1);
    char buf[16];
    EXPECT_EQ(GetEnvironmentVariableA("kv_env_probe", buf, sizeof buf), 5u);
    EXPECT_STREQ(buf, "12345");
    EXPECT_EQ(GetEnvironmentVariableA("kv_env_probe", buf, 5), 6u); // no room for the zero
    unsetenv("KV_ENV_PROBE");
    // The value was five characters, so a found empty value would also return 0; the last error is
    // what tells a missing variable apart.
    EXPECT_EQ(GetEnvironmentVariableA("kv_env_probe", buf, sizeof buf), 0u);
    EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
}

} // namespace
