#pragma once
// "tmp.bat", the batch file the script runner writes for one run: it holds
// the plain agent command line, passwords included, and must not outlive the
// run. A live run holds an exclusive flock on its file from creation to
// removal; a file nobody holds is the leftover of a run that was killed.

enum class BatchObstacle { Gone, LiveRun, Stays };

// Clears a leftover at name, a symbolic link or a regular file no live run
// holds, and says what still keeps a run from the name: nothing (Gone), a
// live run's file (LiveRun), or what is no run's and cannot be removed (a
// file that cannot be opened, a directory, a FIFO), which Stays.
BatchObstacle ClearLeftoverBatch(const char* name);

// Removes a leftover at name, as ClearLeftoverBatch does.
void RemoveLeftoverBatch(const char* name);

// Removes the leftovers of "<name>.XXXXXX", the name a run's file has before
// it is named where the file system has no unnamed files.
void RemoveLeftoverBatchTemporaries(const char* name);
