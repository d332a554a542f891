#pragma once
// The per-installation key of the scrambler: 8 characters derived from the
// machine and the program directory, computed identically by the console and
// the script runner at their start-up. It is never written to a file or shown.

constexpr int kInstallationKeyLength = 8;

// Fills key (kInstallationKeyLength + 1 bytes) from this machine's identity
// and the current directory, which is the program directory of every program
// of the system.
void ComputeInstallationKey(char* key);

// The same computation with its inputs named: the file that holds the machine
// identity and the program directory. When the file is missing or empty, the
// host name stands in for it, and failing that a fixed text, so both programs
// still agree.
void ComputeInstallationKey(const char* machineIdFile, const char* programDir, char* key);
