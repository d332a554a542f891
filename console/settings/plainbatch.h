#pragma once
// "tmp.bat", the batch file the script runner writes for one run: it holds
// the plain agent command line, passwords included, and must not outlive the
// run. A live run holds an exclusive flock on its file from creation to
// removal; a file nobody holds is the leftover of a run that was killed.

// Removes a leftover at name: a regular file that no live run holds, or a
// symbolic link. A file of another account that cannot be opened, and
// anything else, stays. True when something was removed.
bool RemoveLeftoverBatch(const char* name);

// Removes the leftovers of "<name>.XXXXXX", the name a run's file has before
// it is named where the file system has no unnamed files.
void RemoveLeftoverBatchTemporaries(const char* name);
