#pragma once
// Environment variables are looked up without regard to case, as on Windows:
// "comspec" finds COMSPEC.

#include <optional>
#include <string>

// The value of the first variable whose name matches, or nothing.
std::optional<std::string> FindEnvironmentVariable(const std::string& name);

// Copies the value into buffer and returns its length; when it does not fit,
// returns the size needed (terminator included) and copies nothing; 0 with
// the last error ERROR_ENVVAR_NOT_FOUND when the variable is not set.
unsigned long GetEnvironmentVariableA(const char* name, char* buffer, unsigned long size);
