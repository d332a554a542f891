/*
 * Tests the operating system description. FillOsInfo maps a version record and a system name into
 * an osinfo, and GetOsInfo fills one from the running system or from an os-release tree chosen by
 * SetSystemRoot. The machine name, user name and processor count queries are checked against the
 * matching system calls.
 */
#include "console/settings/sysinfo.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// Builds a zeroed version record; pack is copied into szCSDVersion and must fit it.
OSVERSIONINFOA Version(DWORD platform, DWORD major, DWORD minor, DWORD build, const char* pack) {
    OSVERSIONINFOA v{};
    v.dwOSVersionInfoSize = sizeof v;
    v.dwPlatformId = platform;
    v.dwMajorVersion = major;
    v.dwMinorVersion = minor;
    v.dwBuildNumber = build;
    std::strcpy(v.szCSDVersion, pack);
    return v;
}

struct OsCase {
    OSVERSIONINFOA version;
    const char* systemName;
    const char* name;
    const char* minor;
    const char* build;
    const char* pack;
};

TEST(SysInfo, NameByPlatformAndVersion) {
    // Platform 2 with major 6 and platform 3 leave the preset name untouched, and a non-empty
    // system name replaces the mapped one; in every case the version numbers are written as
    // decimal text and the pack is copied as it stands, blanks included.
    const OsCase cases[] = {
        {Version(1, 4, 10, 67766222, " A "), "", "Windows 98", "10", "67766222", " A "},
        {Version(1, 4, 0, 950, ""), "", "Windows 95", "0", "950", ""},
        {Version(1, 4, 90, 3000, ""), "", "Windows ME", "90", "3000", ""},
        {Version(2, 4, 0, 1381, "Service Pack 6"),
         "",
         "Windows NT 4",
         "0",
         "1381",
         "Service Pack 6"},
        {Version(2, 5, 0, 2195, "Service Pack 2"),
         "",
         "Windows 2000",
         "0",
         "2195",
         "Service Pack 2"},
        {Version(2, 5, 1, 2600, ""), "", "Whistler", "1", "2600", ""},
        {Version(2, 6, 0, 6000, ""), "", "(unchanged)", "0", "6000", ""},
        {Version(3, 5, 0, 1, ""), "", "(unchanged)", "0", "1", ""},
        // A kernel 5.0 is no Windows 2000: the system's own name wins.
        {Version(2, 5, 0, 21, "Linux 5.0.21"),
         "Debian GNU/Linux 10 (buster)",
         "Debian GNU/Linux 10 (buster)",
         "0",
         "21",
         "Linux 5.0.21"},
    };
    for (const OsCase& c : cases) {
        osinfo info{};
        // The preset shows whether FillOsInfo wrote a name.
        std::strcpy(info.name, "(unchanged)");
        FillOsInfo(c.version, c.systemName, info);
        EXPECT_STREQ(info.name, c.name) << c.name;
        EXPECT_STREQ(info.majorversion, std::to_string(c.version.dwMajorVersion).c_str());
        EXPECT_STREQ(info.minorversion, c.minor);
        EXPECT_STREQ(info.buildnumber, c.build);
        EXPECT_STREQ(info.servicepack, c.pack);
        EXPECT_EQ(info.platformid, int32_t(c.version.dwPlatformId));
    }
}

// The name comes from os-release, /etc's before /usr/lib's; without a name
// there, the kernel's.
TEST(SysInfo, NameFromTheSystemsOsRelease) {
    struct Case {
        const char* root;
        const char* name;
    } cases[] = {
        {"debian", "Debian GNU/Linux 12 (bookworm)"},
        {"quoted", "Alpine Linux 3.19 (edge)"},
        {"usrlib-only", "Arch"},
        {"missing-fields", "Linux"},
        {"missing", "Linux"},
    };
    for (const Case& c : cases) {
        // Each root is a fixture directory read in place of the system's own root.
        SetSystemRoot(std::string(KV_SOURCE_DIR) + "/tests/console/settings/fixtures/osrelease/" +
                      c.root);
        osinfo info{};
        EXPECT_EQ(GetOsInfo(info), 0) << c.root;
        EXPECT_STREQ(info.name, c.name) << c.root;
        EXPECT_EQ(info.platformid, 2) << c.root;
    }
    // An empty root sends later reads back to the real system; EXPECT failures in the loop do not
    // skip this line.
    SetSystemRoot("");
}

// What the running machine says of itself apart from os-release.
TEST(SysInfo, RunningSystemIsDescribedTruthfully) {
    osinfo info{};
    ASSERT_EQ(GetOsInfo(info), 0);
    EXPECT_GT(std::strlen(info.name), 0u);
    EXPECT_EQ(info.platformid, 2);
    struct utsname u {};
    ASSERT_EQ(uname(&u), 0);
    // The service pack is "Linux " followed by the kernel release, and the major version is the
    // release's text before its first dot.
    EXPECT_EQ(std::string(info.servicepack), std::string("Linux ") + u.release);
    EXPECT_EQ(std::string(u.release).rfind(std::string(info.majorversion) + ".", 0), 0u)
        << u.release;
    EXPECT_GT(std::atoi(info.majorversion), 0);
}

TEST(SysInfo, MachineUserAndProcessors) {
    char name[1024];
    ASSERT_EQ(GetMachineName(name), 0);
    // Zero-filled and passed one byte short, so the name stays terminated even if it is cut.
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    EXPECT_STREQ(name, host);
    ASSERT_EQ(GetLogonUserName(name), 0);
    EXPECT_GT(std::strlen(name), 0u);
    // The processor count equals the number of online processors.
    EXPECT_EQ(GetProcessorInfo(), int(sysconf(_SC_NPROCESSORS_ONLN)));
}

} // namespace
