#pragma once
// Finding a program named on a command line, in the order Windows uses: the
// directory of the starting program, the current directory, then each
// directory of PATH. A name that ends in ".exe" and is not found as such is
// looked up again without it, so "corvix.exe" finds "corvix".

#include <string>

// The full path of the program, or "" when there is none. A name that holds a
// "/" is taken as a path (relative to the current directory) and not searched.
std::string FindProgram(const std::string& name);

// The directory of the running program, without a final "/".
std::string OwnProgramDirectory();

// Looks up a file on PATH alone (path and extension are not used here, the
// system passes neither). Returns the length of the full name copied into
// buffer, the size needed when it does not fit, or 0 when nothing was found.
unsigned long SearchPathA(const char* path,
                          const char* fileName,
                          const char* extension,
                          unsigned long bufferLength,
                          char* buffer,
                          char** filePart);
