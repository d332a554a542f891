#pragma once
// Two runs in one folder share the work files "fendle.hd" and "fendle.bd".
// A run holds a lock on the folder from its first request to its end, so a
// second run waits for the first rather than writing into its files.

class WorkFolderLock {
  public:
    WorkFolderLock() = default;
    ~WorkFolderLock();
    WorkFolderLock(const WorkFolderLock&) = delete;
    WorkFolderLock& operator=(const WorkFolderLock&) = delete;

    // Takes the lock on the current folder, waiting at most ms milliseconds
    // for another run to release it. 0, or the error number.
    int Acquire(int ms);

  private:
    int folder = -1;
};
