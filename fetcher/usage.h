#pragma once

// Writes the usage text on the standard output.
void PrintUsage();

// Writes the line that reports a command line that cannot be used.
void PrintParseError(int code);
