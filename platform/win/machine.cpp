#include "platform/win/machine.h"

#include "platform/win/lasterror.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <pwd.h>
#include <sstream>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

BOOL CopyName(const std::string& name, char* buffer, DWORD* size, bool countTerminator) {
    if (name.empty() || name.size() + 1 > *size) {
        *size = static_cast<DWORD>(name.size() + 1);
        SetLastError(name.empty() ? ERROR_FILE_NOT_FOUND : ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size() + (countTerminator ? 1 : 0));
    return TRUE;
}

std::string Unquote(std::string value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

} // namespace

BOOL GetVersionExA(OSVERSIONINFOA* info) {
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct utsname u {};
    if (uname(&u) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    unsigned major = 0, minor = 0, patch = 0;
    std::sscanf(u.release, "%u.%u.%u", &major, &minor, &patch);
    info->dwMajorVersion = major;
    info->dwMinorVersion = minor;
    info->dwBuildNumber = patch;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::string release = std::string(u.sysname) + " " + u.release;
    release.resize(std::min(release.size(), sizeof info->szCSDVersion - 1));
    std::memcpy(info->szCSDVersion, release.c_str(), release.size() + 1);
    return TRUE;
}

BOOL GetComputerNameA(char* buffer, DWORD* size) {
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        name[0] = '\0';
    return CopyName(name, buffer, size, false);
}

BOOL GetUserNameA(char* buffer, DWORD* size) {
    std::string name;
    if (struct passwd* pw = getpwuid(geteuid()))
        name = pw->pw_name;
    else if (const char* user = std::getenv("USER"))
        name = user;
    return CopyName(name, buffer, size, true);
}

void GetSystemInfo(SYSTEM_INFO* info) {
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    info->dwNumberOfProcessors = n > 0 ? static_cast<DWORD>(n) : 1;
}

std::string DistributionNameFrom(const std::string& osRelease) {
    std::map<std::string, std::string> fields;
    std::istringstream in(osRelease);
    std::string line;
    while (std::getline(in, line)) {
        size_t eq = line.find('=');
        if (eq != std::string::npos && line[0] != '#')
            fields[line.substr(0, eq)] = Unquote(line.substr(eq + 1));
    }
    if (!fields["PRETTY_NAME"].empty())
        return fields["PRETTY_NAME"];
    std::string name = fields["NAME"];
    if (!name.empty() && !fields["VERSION"].empty())
        name += " " + fields["VERSION"];
    return name;
}

std::string DistributionName() {
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        std::string name = DistributionNameFrom(text.str());
        if (!name.empty())
            return name;
    }
    struct utsname u {};
    return uname(&u) == 0 ? std::string(u.sysname) : std::string("Linux");
}
