#pragma once
// Whole files as bytes, for tests that write inputs and read results.

#include <string>

// The file's bytes; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// Writes bytes exactly as given; a mode of 0 or more is set on the file.
void WriteWholeFile(const std::string& path, const std::string& bytes, int mode = -1);
bool FileExists(const std::string& path);
