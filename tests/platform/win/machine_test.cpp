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
    EXPECT_EQ(size, strlen(name) + 1);
    size = 1;
    EXPECT_FALSE(GetUserNameA(name, &size));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST(Machine, ProcessorCount) {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    EXPECT_EQ(info.dwNumberOfProcessors, static_cast<DWORD>(sysconf(_SC_NPROCESSORS_ONLN)));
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
    for (const Case& c : cases)
        EXPECT_EQ(DistributionNameFrom(c.text), c.name) << c.text;
    EXPECT_FALSE(DistributionName().empty());
}

} // namespace
