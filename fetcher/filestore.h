#pragma once
// Putting a finished download under its name without ever leaving a damaged
// file there or losing the older one.

#include <cstddef>
#include <string>

// Creates an empty file with a unique name in the folder of name (mode as
// for any new file), gives its name and returns it open for writing; -1 and
// errno on failure.
int OpenTempBeside(const std::string& name, std::string& tempName);

// Writes all of data; false and errno on failure.
bool WriteAll(int fd, const char* data, size_t size);

// Gives from the name to, replacing a file there in one step. Across file
// systems the bytes are copied beside to first. On failure nothing under to
// changes, from stays, and the error number is returned; else 0.
int ReplaceFile(const std::string& from, const std::string& to);
