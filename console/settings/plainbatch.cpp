#include "console/settings/plainbatch.h"

#include "console/settings/leftovers.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Told by why the file there cannot be cleared rather than by how it looks:
// runs come and go between any two looks, and a new file may take the number
// and time of the last one. The open file's number cannot pass to another
// while it is open, and only the holder of its lock removes it.
BatchObstacle ClearLeftoverBatch(const char* name) {
    int fd = open(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return BatchObstacle::Gone;
        // A run never writes through a link: one standing there is no run's.
        return errno == ELOOP && (unlink(name) == 0 || errno == ENOENT) ? BatchObstacle::Gone
                                                                        : BatchObstacle::Stays;
    }
    struct stat held {
    }, named{};
    BatchObstacle obstacle = BatchObstacle::Gone;
    if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode))
        obstacle = BatchObstacle::Stays;
    else if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        obstacle = errno == EWOULDBLOCK ? BatchObstacle::LiveRun : BatchObstacle::Stays;
    else if (lstat(name, &named) == 0 && named.st_dev == held.st_dev &&
             named.st_ino == held.st_ino && unlink(name) != 0 && errno != ENOENT)
        obstacle = BatchObstacle::Stays;
    close(fd);
    return obstacle;
}

void RemoveLeftoverBatch(const char* name) {
    ClearLeftoverBatch(name);
}

void RemoveLeftoverBatchTemporaries(const char* name) {
    RemoveLeftoverTemporaries(name);
}
