#pragma once
// The current directory and the drives. Drive letters map to roots: "c"
// (drive number 2, 0 being A:) is "/", and further letters from "d" on map to
// the mount points of removable media. A drive whose root cannot be read is
// not ready. Each drive remembers its own current directory, as on Windows.

#include "platform/win/wintypes.h"

#include <string>
#include <vector>

struct DriveEntry {
    int number; // 0 = A:
    std::string root;
};

// The drives in letter order: the table a test set, else the machine's.
std::vector<DriveEntry> DriveTable();

// Replaces the machine's drives for the rest of the process (tests); an empty
// table goes back to the machine's.
void SetDriveTable(const std::vector<DriveEntry>& table);

// The drive whose root holds the current directory (the longest root that
// is a prefix); 2 (C:) when none does.
int GetCurrentDriveNumber();

// Makes the drive's own current directory (its root at first) the process's
// current directory. FALSE with ERROR_INVALID_PARAMETER for a letter that is
// not in the table, ERROR_NOT_READY when the directory cannot be read.
BOOL SetCurrentDriveNumber(int drive);

// Whether the drive's root can be read.
bool DriveReady(int drive);

// The current directory; the length copied, or the size needed when the
// buffer is too small (terminator included), 0 on failure.
DWORD GetCurrentDirectoryA(DWORD size, char* buffer);

// Also becomes the current directory of the drive that holds it.
BOOL SetCurrentDirectoryA(const char* path);
