#pragma once
// Names and numbers of the machine: computer and user name, processor count,
// and the version record. The system reports itself as the NT family
// (platform id 2) with the kernel's version numbers; the service-pack text
// carries the kernel's own release name.

#include "platform/win/wintypes.h"

#include <string>

constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    char szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOA) == 148, "the version record is 148 bytes");

struct SYSTEM_INFO {
    DWORD dwNumberOfProcessors;
};

// FALSE with ERROR_INVALID_PARAMETER unless the size field says 148.
BOOL GetVersionExA(OSVERSIONINFOA* info);

// On entry *size is the buffer's size; on success the name is copied and
// *size is its length (the user name's counts the terminator, as Windows
// counts it). FALSE with ERROR_INSUFFICIENT_BUFFER when it does not fit.
BOOL GetComputerNameA(char* buffer, DWORD* size);
BOOL GetUserNameA(char* buffer, DWORD* size);

// The processors online: the kernel's cpu list under /sys, else the
// processors that /proc/cpuinfo lists, else 1.
void GetSystemInfo(SYSTEM_INFO* info);

// The number of processors in a kernel cpu list ("0-3,8,10-11"); 0 when the
// text is no such list.
DWORD CountCpuList(const std::string& list);

// The directory that stands for "/" when the machine's own files (/proc,
// /sys, /etc/os-release) are read: "" for the real one. Tests point it at a
// small tree of fixture files.
void SetSystemRoot(const std::string& root);

// The distribution's own name and version ("Debian GNU/Linux 12 (bookworm)"),
// from /etc/os-release (else /usr/lib/os-release); the kernel's name when
// neither says it.
std::string DistributionName();

// The name in the text of an os-release file: PRETTY_NAME, else NAME and
// VERSION; "" when it has neither.
std::string DistributionNameFrom(const std::string& osRelease);
