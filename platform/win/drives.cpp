/*
 * Maps drive numbers to directory roots and keeps a remembered current directory for each drive.
 * DriveTable gives the table a test set with SetDriveTable, else one rebuilt from /proc/mounts on
 * each call, and every lookup goes through it. SetCurrentDirectoryA records the new directory
 * under the drive DriveOfPath picks, and SetCurrentDriveNumber returns to that record.
 * SetDriveTable clears the records, since the numbers may now name other roots.
 */
#include "platform/win/drives.h"

#include "platform/win/lasterror.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace {

std::vector<DriveEntry>& TestTable() {
    static std::vector<DriveEntry> table;
    return table;
}

std::map<int, std::string>& DriveDirectories() {
    static std::map<int, std::string> dirs;
    return dirs;
}

bool IsRemovableMount(const std::string& dir) {
    for (const char* base : {"/media/", "/mnt/", "/run/media/"}) {
        // Only a directory below a base counts: "/mnt/usb" does, "/mnt/" itself does not.
        if (dir.rfind(base, 0) == 0 && dir.size() > std::strlen(base))
            return true;
    }
    return false;
}

std::vector<DriveEntry> MachineTable() {
    std::vector<DriveEntry> table{{2, "/"}};
    std::ifstream mounts("/proc/mounts");
    std::vector<std::string> dirs;
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string device, dir;
        fields >> device >> dir;
        if (IsRemovableMount(dir))
            dirs.push_back(dir);
    }
    // Sorted so that the same mounts get the same numbers; numbers run from 3 (D:) to 25 (Z:), and
    // mounts past the 23rd get none.
    std::sort(dirs.begin(), dirs.end());
    int number = 3;
    for (const std::string& dir : dirs) {
        if (number > 25)
            break;
        table.push_back({number++, dir});
    }
    return table;
}

const DriveEntry* FindDrive(const std::vector<DriveEntry>& table, int drive) {
    for (const DriveEntry& e : table) {
        if (e.number == drive)
            return &e;
    }
    return nullptr;
}

bool UnderRoot(const std::string& path, const std::string& root) {
    if (root == "/")
        return !path.empty() && path[0] == '/';
    // The character after the root must be a slash, so "/media/usb2" is not under the root
    // "/media/usb".
    return path.rfind(root, 0) == 0 && (path.size() == root.size() || path[root.size()] == '/');
}

int DriveOfPath(const std::string& path) {
    int best = 2;
    size_t bestLength = 0;
    for (const DriveEntry& e : DriveTable()) {
        // The longest root wins: for "/media/usb/x" both "/" and "/media/usb" match, and the drive
        // of "/media/usb" is chosen.
        if (UnderRoot(path, e.root) && e.root.size() >= bestLength) {
            best = e.number;
            bestLength = e.root.size();
        }
    }
    return best;
}

std::string CurrentDirectory() {
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

bool Readable(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (!d)
        return false;
    closedir(d);
    return true;
}

} // namespace

std::vector<DriveEntry> DriveTable() {
    return TestTable().empty() ? MachineTable() : TestTable();
}

void SetDriveTable(const std::vector<DriveEntry>& table) {
    TestTable() = table;
    DriveDirectories().clear();
}

int GetCurrentDriveNumber() {
    return DriveOfPath(CurrentDirectory());
}

bool DriveReady(int drive) {
    // Kept in a local because FindDrive returns a pointer into the table.
    std::vector<DriveEntry> table = DriveTable();
    const DriveEntry* e = FindDrive(table, drive);
    return e && Readable(e->root);
}

BOOL SetCurrentDriveNumber(int drive) {
    std::vector<DriveEntry> table = DriveTable();
    const DriveEntry* e = FindDrive(table, drive);
    if (!e) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto remembered = DriveDirectories().find(drive);
    std::string dir = remembered != DriveDirectories().end() ? remembered->second : e->root;
    // The remembered directory is tried only while the root can be read; either failure gives
    // ERROR_NOT_READY.
    if (!Readable(e->root) || chdir(dir.c_str()) != 0) {
        SetLastError(ERROR_NOT_READY);
        return FALSE;
    }
    return TRUE;
}

DWORD GetCurrentDirectoryA(DWORD size, char* buffer) {
    std::string dir = CurrentDirectory();
    if (dir.empty()) {
        SetLastError(ErrorFromErrno(errno));
        return 0;
    }
    // The result is below size only on success: "/home" gives 5 when it fits, else 6, the size
    // with the terminator.
    if (dir.size() + 1 > size)
        return static_cast<DWORD>(dir.size() + 1);
    std::memcpy(buffer, dir.c_str(), dir.size() + 1);
    return static_cast<DWORD>(dir.size());
}

BOOL SetCurrentDirectoryA(const char* path) {
    if (!path || chdir(path) != 0) {
        SetLastError(path ? ErrorFromErrno(errno) : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string dir = CurrentDirectory();
    DriveDirectories()[DriveOfPath(dir)] = dir;
    return TRUE;
}
