#pragma once
// Files that a writer killed at the wrong moment leaves behind. A live writer
// holds an exclusive flock on its file for as long as the file is in use, so
// a file nobody holds is a leftover; the lock dies with its process.

#include <string>

// Removes path when it is a regular file that no one holds; true when removed.
bool RemoveUnheldFile(const char* path);

// Removes the leftover temporary files of target: "<target>.XXXXXX" with six
// letters or digits, as the writer names them, regular and unheld. Other
// files, links among them, stay.
void RemoveLeftoverTemporaries(const std::string& target);
