/*
 * Checks the machine information calls against what Linux reports. GetVersionExA needs the record
 * size set, takes major and minor from the kernel release, says the NT platform and puts the
 * system name and release in the service pack text. The name calls match the host name and user
 * name with their size rules. Processor counts come from the online cpu list, else from cpuinfo,
 * else 1, read under a fixture root that SystemRootGuard sets and clears. The distribution name is
 * taken from os-release text.
 */
#include "platform/win/machine.h"

#include "platform/win/lasterror.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

TEST(Machine, VersionRecordIsTheKernelsInTheNtFamily) {
    OSVERSIONINFOA info{};
    EXPECT_FALSE(GetVersionExA(&info)); // the size field must say 148
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExA(&info));
    struct utsname u {};
    ASSERT_EQ(uname(&u), 0);
    char expected[64];
    // The kernel release must begin with major, dot, minor, dot.
    std::snprintf(expected, sizeof expected, "%u.%u.", info.dwMajorVersion, info.dwMinorVersion);
    EXPECT_EQ(std::string(u.release).rfind(expected, 0), 0u) << u.release;
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(std::string(info.szCSDVersion), std::string(u.sysname) + " " + u.release);
}

TEST(Machine, Names) {
    char name[1024];
    DWORD size = sizeof name;
    ASSERT_TRUE(GetComputerNameA(name, &size));
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    EXPECT_STREQ(name, host);
    EXPECT_EQ(size, strlen(host));
    size = sizeof name;
    ASSERT_TRUE(GetUserNameA(name, &size));
    // GetUserNameA counts the terminating zero in the size it returns, while GetComputerNameA
    // returns the length without it; a size of 1 is too small for any user name.
    EXPECT_EQ(size, strlen(name) + 1);
    size = 1;
    EXPECT_FALSE(GetUserNameA(name, &size));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

// Points the machine's files at a fixture tree for one test.
class SystemRootGuard {
  public:
    // Destroying the guard sets an empty root, after which the calls read the machine's own files
    // again, as the end of ProcessorCount shows.
    explicit SystemRootGuard(const std::string& root) { SetSystemRoot(root); }
    ~SystemRootGuard() { SetSystemRoot(""); }
    SystemRootGuard(const SystemRootGuard&) = delete;
    SystemRootGuard& operator=(const SystemRootGuard&) = delete;
};

TEST(Machine, CpuListCounts) {
    struct Case {
        const char* list;
        DWORD count;
    } cases[] = {
        {"0\n", 1},
        {"0-7\n", 8},
        {"0-3,8,10-11\n", 7},
        {"2-2", 1},
        {"", 0},
        {"\n", 0},
        {"3-1\n", 0},
        {"0-\n", 0},
        {"-3\n", 0},
        {"0,,1\n", 0},
        {"0-3,\n", 0},
        {"0 1\n", 0},
        {"x\n", 0},
        {"0-99999999999999999999\n", 0},
    };
    // Ranges and single cpus add up, so 0-3,8,10-11 gives 4 + 1 + 2 = 7; a reversed or open range,
    // an empty item, a trailing comma, a blank, a letter or a number too large makes the whole
    // list count 0, and the final line end is optional.
    for (const Case& c : cases)
        EXPECT_EQ(CountCpuList(c.list), c.count) << c.list;
}

// The kernel's list of online cpus wins over /proc/cpuinfo, which counts
// when the list is missing; a machine with neither has one processor.
TEST(Machine, ProcessorCount) {
    struct Case {
        const char* root;
        DWORD count;
    } cases[] = {
        {"online", 5},
        {"cpuinfo-only", 3},
        {"none", 1},
    };
    for (const Case& c : cases) {
        SystemRootGuard root(std::string(KV_SOURCE_DIR) + "/tests/platform/win/fixtures/machine/" +
                             c.root);
        SYSTEM_INFO info{};
        GetSystemInfo(&info);
        EXPECT_EQ(info.dwNumberOfProcessors, c.count) << c.root;
    }
    // Once the last guard is gone the real machine must report at least one processor.
    SYSTEM_INFO real{};
    GetSystemInfo(&real);
    EXPECT_GE(real.dwNumberOfProcessors, 1u);
}

TEST(Machine, DistributionNameFromOsRelease) {
    struct Case {
        const char* text;
        const char* name;
    } cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"NAME=Alpine\nVERSION='3.19'\n", "Alpine 3.19"},
        {"NAME=Arch\n", "Arch"},
        {"# nothing\nID=x\n", ""},
    };
    // PRETTY_NAME is used when present, otherwise NAME followed by VERSION with its quotes
    // removed, NAME alone if there is no version, and an empty name when NAME is missing.
    for (const Case& c : cases)
        EXPECT_EQ(DistributionNameFrom(c.text), c.name) << c.text;
    EXPECT_FALSE(DistributionName().empty());
}

} // namespace
