#pragma once
// Copying and deleting files, and unique temporary file names.

#include "platform/win/wintypes.h"

// Copies the bytes and the permission bits; with failIfExists an existing
// destination is left alone and the result is FALSE with ERROR_FILE_EXISTS.
BOOL CopyFileA(const char* source, const char* destination, BOOL failIfExists);

BOOL DeleteFileA(const char* name);

// The directory for temporary files (TMPDIR, else /tmp) with a final "/";
// the length copied, or the size needed when the buffer is too small.
DWORD GetTempPathA(DWORD size, char* buffer);

// With unique 0: creates a new empty file "<path>/<first 3 of prefix><hex>.tmp",
// readable and writable by its owner only, and returns its number; otherwise
// only makes the name of that number. 0 when no name could be made.
// buffer holds at least MAX_PATH bytes.
unsigned GetTempFileNameA(const char* path, const char* prefix, unsigned unique, char* buffer);
