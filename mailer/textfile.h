#pragma once
// Text-mode files as the system keeps them: a line feed written is stored as
// carriage return and line feed (reading is TextBlocks).

#include <cstddef>
#include <cstdio>

// A descriptor for reading a regular file, or -1. Anything else (a folder, a
// FIFO, a device) is refused without blocking: a FIFO with no writer would
// hold the open for ever, a device may never end.
int OpenRegularFile(const char* path);

// Writes the text with every line feed stored as carriage return and line feed.
bool WriteText(FILE* file, const char* text, size_t length);
bool WriteText(FILE* file, const char* text);
