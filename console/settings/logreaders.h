#pragma once
// Readers of the agent's logs "lastop.log" (progress) and "kv.log" (outcome),
// whose lines are fields split at "|": time, code, kind, text.

#include <cstddef>
#include <string>

// Line n (from 0) of a file, without its line end, into out (2048 bytes): 0,
// or -1 when the file cannot be opened or has no line n. A last line not yet
// finished is returned as far as it was written.
int ReadLineN(const char* fileName, char* out, int n);

// "time | text" of a line into out (2048 bytes): 0, or -1 when the line lacks
// field 1 or field 4 (out unchanged).
int LogLineDisplay(const char* line, char* out);

// The decimal number in field 2, or -1.
int LogLineCode(const char* line);

// The exit status of the last exit-code line of a log, also stored through
// exitCode; when there is none or it holds no number, *exitCode is returned
// unchanged. -1 when the file cannot be opened. Lines lacking the text field
// are skipped.
int ReadExitCode(const char* fileName, int* exitCode);

// The last code above 100 in a log, or -1. Lines lacking a code field are
// skipped.
int LastErrorCode(const char* fileName);

// The same readers over a log's bytes in memory. The backward readers take
// the block size (16 bytes at least; the file readers read 1 MiB blocks), so
// that a test can place a block's edge anywhere.
int ReadLineNIn(const std::string& log, char* out, int n);
int ReadExitCodeIn(const std::string& log, std::size_t blockSize, int* exitCode);
int LastErrorCodeIn(const std::string& log, std::size_t blockSize);
