#pragma once
// Putting a finished download under its name without ever leaving a damaged
// file there or losing the older one.

#include <cstddef>
#include <string>

// Creates an empty file with a unique name in the folder of name (mode as
// for any new file), gives its name and returns it open for writing; -1 and
// errno on failure. Until DropTemp or KeepTemp, a run ended by SIGTERM,
// SIGINT or SIGHUP removes it first.
int OpenTempBeside(const std::string& name, std::string& tempName);
// Removes the temporary file.
void DropTemp(const std::string& tempName);
// The temporary file took its final name: nothing to remove any more.
void KeepTemp();

// What a target name is: no file or a regular one (replaced in one step), a
// folder (refused), or another kind of file such as a device or a FIFO
// (written through, never replaced).
enum class TargetKind { kFile, kFolder, kSpecial };
TargetKind KindOfTarget(const std::string& name);
// Opens an existing target of the special kind for writing; -1 and errno on
// failure. A FIFO without a reader fails at once instead of waiting.
int OpenThrough(const std::string& name);

// Writes all of data; false and errno on failure.
bool WriteAll(int fd, const char* data, size_t size);

// Gives from the name to, replacing a file there in one step. Across file
// systems the bytes are copied beside to first. On failure nothing under to
// changes, from stays, and the error number is returned; else 0.
int ReplaceFile(const std::string& from, const std::string& to);

// Stores from under to by its kind: replaced as ReplaceFile does, written
// through (from is removed after), or EISDIR for a folder. 0 or the error.
int StoreFile(const std::string& from, const std::string& to);
