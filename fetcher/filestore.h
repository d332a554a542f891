#pragma once
// Putting a finished download under its name without ever leaving a damaged
// file there or losing the older one.

#include <string>

// Creates an empty file with a unique name in the folder of name (mode as
// for any new file) and gives its name; returns 0 or the error number.
int CreateTempBeside(const std::string& name, std::string& tempName);

// Gives from the name to, replacing a file there in one step. Across file
// systems the bytes are copied beside to first. On failure nothing under to
// changes, from stays, and the error number is returned; else 0.
int ReplaceFile(const std::string& from, const std::string& to);
