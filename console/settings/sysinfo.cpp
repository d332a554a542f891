/*
 * Fills the About page's operating-system record from the platform's version record, naming the
 * system by its own reported name or else by the first matching row of a table of Windows
 * releases, and reads the machine name, the logon user and the processor count.
 */
#include "console/settings/sysinfo.h"

#include "platform/win/lasterror.h"

#include <cstdio>
#include <cstring>
#include <string>

osinfo CurrentOs{};

namespace {

constexpr DWORD kNameBufferSize = 1024;

struct WindowsRelease {
    DWORD platform;
    int major; // -1: any
    int minor; // -1: any
    const char* name;
};

// Rows are tried in order and the first match wins; -1 matches any number. Platform 2, major 5,
// minor 1 gives "Whistler"; platform 1 with minor 10 gives "Windows 98" whatever the major.
const WindowsRelease kWindowsReleases[] = {
    {1, -1, 0, "Windows 95"},
    {1, -1, 10, "Windows 98"},
    {1, -1, 90, "Windows ME"},
    {2, 4, -1, "Windows NT 4"},
    {2, 5, 0, "Windows 2000"},
    {2, 5, 1, "Whistler"},
};

const char* WindowsReleaseName(const OSVERSIONINFOA& v) {
    for (const WindowsRelease& r : kWindowsReleases) {
        if (r.platform == v.dwPlatformId && (r.major < 0 || DWORD(r.major) == v.dwMajorVersion) &&
            (r.minor < 0 || DWORD(r.minor) == v.dwMinorVersion))
            return r.name;
    }
    return nullptr;
}

void CopyText(char* out, size_t size, const char* text) {
    std::snprintf(out, size, "%s", text);
}

} // namespace

void FillOsInfo(const OSVERSIONINFOA& version, const char* systemName, osinfo& info) {
    // A Linux kernel's numbers can fall on a row of the Windows table (4.x,
    // 5.0, 5.1); the system's own name keeps the About page truthful.
    const char* name = systemName && *systemName ? systemName : WindowsReleaseName(version);
    if (name)
        CopyText(info.name, sizeof info.name, name);
    // The numbers are stored as decimal text, cut by snprintf at each field's size.
    std::snprintf(info.majorversion, sizeof info.majorversion, "%d", int(version.dwMajorVersion));
    std::snprintf(info.minorversion, sizeof info.minorversion, "%d", int(version.dwMinorVersion));
    std::snprintf(info.buildnumber, sizeof info.buildnumber, "%d", int(version.dwBuildNumber));
    info.platformid = static_cast<int32_t>(version.dwPlatformId);
    CopyText(info.servicepack, sizeof info.servicepack, version.szCSDVersion);
}

int GetOsInfo(osinfo& info) {
    OSVERSIONINFOA version{};
    // GetVersionExA needs the record's size set before the call.
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExA(&version))
        return static_cast<int>(GetLastError());
    FillOsInfo(version, DistributionName().c_str(), info);
    return 0;
}

int GetMachineName(char* buffer) {
    // The size goes both ways: the buffer's 1024 bytes in, the name's length back.
    DWORD size = kNameBufferSize;
    return GetComputerNameA(buffer, &size) ? 0 : 1;
}

int GetLogonUserName(char* buffer) {
    DWORD size = kNameBufferSize;
    return GetUserNameA(buffer, &size) ? 0 : 1;
}

int GetProcessorInfo() {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return static_cast<int>(info.dwNumberOfProcessors);
}
