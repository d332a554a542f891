/*
 * Takes an exclusive flock on the current directory, retrying every 20 milliseconds while it is
 * held elsewhere or a signal interrupts, until the deadline. The directory stays open, and locked
 * on success, until the destructor closes it.
 */
#include "fetcher/workfolderlock.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {
const auto kRetryPause = std::chrono::milliseconds(20);
}

WorkFolderLock::~WorkFolderLock() {
    if (folder >= 0)
        close(folder); // releases the lock
}

int WorkFolderLock::Acquire(int ms) {
    folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return errno;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (flock(folder, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        if (error != EWOULDBLOCK && error != EINTR)
            return error;
        // With ms 0 only one attempt is made; at the deadline the last errno is returned.
        if (std::chrono::steady_clock::now() >= deadline)
            return error;
        std::this_thread::sleep_for(kRetryPause);
    }
    return 0;
}
