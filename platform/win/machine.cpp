/*
 * Answers the platform's machine queries from the kernel and from files read under a settable
 * system root. GetSystemInfo tries the online cpu list, then /proc/cpuinfo, then settles on 1.
 * DistributionName tries two os-release files before falling back to the kernel's name. CopyName
 * is the common exit for the name queries: it fills the buffer, sets *size and sets the last error
 * on failure.
 */
#include "platform/win/machine.h"

#include "platform/win/lasterror.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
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
    // An empty name fails with ERROR_FILE_NOT_FOUND and *size 1; on success "user" gives *size 4,
    // or 5 when the terminator counts.
    if (name.empty() || name.size() + 1 > *size) {
        *size = static_cast<DWORD>(name.size() + 1);
        SetLastError(name.empty() ? ERROR_FILE_NOT_FOUND : ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size() + (countTerminator ? 1 : 0));
    return TRUE;
}

std::string& SystemRoot() {
    static std::string root;
    return root;
}

// A file of the machine under the system root; "" when it cannot be read.
std::string ReadSystemFile(const char* path) {
    std::ifstream in(SystemRoot() + path);
    std::stringstream text;
    // A file that cannot be opened yields no characters, so the result is "".
    text << in.rdbuf();
    return text.str();
}

// Each processor's record in /proc/cpuinfo begins with "processor : N".
DWORD CountCpuinfoProcessors(const std::string& cpuinfo) {
    std::istringstream in(cpuinfo);
    std::string line;
    DWORD count = 0;
    while (std::getline(in, line)) {
        size_t colon = line.find(':');
        if (colon != std::string::npos && line.rfind("processor", 0) == 0 &&
            line.find_first_not_of(" \t", 9) == colon)
            ++count;
    }
    return count;
}

// Far above any machine's processors; a larger number is no cpu list.
const uint64_t kMaxCpus = 1u << 22;

// One decimal cpu number at text[at]; false when there is none or it is absurd.
bool ReadCpuNumber(const std::string& text, size_t& at, uint64_t& number) {
    size_t start = at;
    number = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        number = number * 10 + static_cast<uint64_t>(text[at] - '0');
        // Checked at each digit, so the number stops just past kMaxCpus and cannot overflow.
        if (number > kMaxCpus)
            return false;
        ++at;
    }
    return at > start;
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
    // Numbers the release does not hold stay 0; a release with only two numbers gives build 0.
    std::sscanf(u.release, "%u.%u.%u", &major, &minor, &patch);
    info->dwMajorVersion = major;
    info->dwMinorVersion = minor;
    info->dwBuildNumber = patch;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::string release = std::string(u.sysname) + " " + u.release;
    // Cut to 127 characters so that the terminator fits the 128-byte field.
    release.resize(std::min(release.size(), sizeof info->szCSDVersion - 1));
    std::memcpy(info->szCSDVersion, release.c_str(), release.size() + 1);
    return TRUE;
}

BOOL GetComputerNameA(char* buffer, DWORD* size) {
    char name[HOST_NAME_MAX + 1] = {};
    // One byte is held back, so the name stays terminated even when it fills the buffer.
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

void SetSystemRoot(const std::string& root) {
    SystemRoot() = root;
}

DWORD CountCpuList(const std::string& list) {
    // Trailing newlines are dropped first, so a file's final newline is not taken as a bad
    // separator.
    size_t end = list.find_last_not_of("\n");
    std::string text = end == std::string::npos ? "" : list.substr(0, end + 1);
    uint64_t count = 0;
    size_t at = 0;
    while (at < text.size()) {
        uint64_t first = 0, last = 0;
        if (!ReadCpuNumber(text, at, first))
            return 0;
        last = first;
        if (at < text.size() && text[at] == '-' &&
            (!ReadCpuNumber(text, ++at, last) || last < first))
            return 0;
        count += last - first + 1;
        if (count > kMaxCpus)
            return 0;
        // After each range only a comma with more text may follow: "0-3,8,10-11" gives 4 + 1 + 2 =
        // 7, while "0,", "3-1" and "0;1" give 0.
        if (at < text.size() && (text[at] != ',' || ++at == text.size()))
            return 0;
    }
    return static_cast<DWORD>(count);
}

void GetSystemInfo(SYSTEM_INFO* info) {
    DWORD count = CountCpuList(ReadSystemFile("/sys/devices/system/cpu/online"));
    if (count == 0)
        count = CountCpuinfoProcessors(ReadSystemFile("/proc/cpuinfo"));
    // At least 1, even when neither source can be read.
    info->dwNumberOfProcessors = count > 0 ? count : 1;
}

std::string DistributionNameFrom(const std::string& osRelease) {
    std::map<std::string, std::string> fields;
    std::istringstream in(osRelease);
    std::string line;
    while (std::getline(in, line)) {
        size_t eq = line.find('=');
        // Comment lines are skipped; a name given twice keeps its last value.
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
        std::string name = DistributionNameFrom(ReadSystemFile(path));
        if (!name.empty())
            return name;
    }
    struct utsname u {};
    return uname(&u) == 0 ? std::string(u.sysname) : std::string("Linux");
}
