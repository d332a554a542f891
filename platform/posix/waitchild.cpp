/*
 * Wraps waitpid so that an interrupting signal restarts the wait. The blocking wait and the
 * polling wait share one helper and differ only in their flags. WaitChildUntil repeats polls with
 * sleeps between them.
 */
#include "platform/posix/waitchild.h"

#include <algorithm>
#include <cerrno>
#include <sys/wait.h>
#include <thread>

namespace {

pid_t Wait(pid_t pid, int* status, int flags) {
    pid_t done;
    do {
        done = waitpid(pid, status, flags);
    } while (done < 0 && errno == EINTR);
    return done;
}

} // namespace

pid_t WaitChild(pid_t pid, int* status) {
    return Wait(pid, status, 0);
}

pid_t PollChild(pid_t pid, int* status) {
    return Wait(pid, status, WNOHANG);
}

pid_t WaitChildUntil(pid_t pid, std::chrono::steady_clock::time_point deadline, int* status) {
    using namespace std::chrono;
    // Pauses double from 1 ms (1, 2, 4, 8, 16, 32) and then stay at 50 ms.
    for (milliseconds pause(1);; pause = std::min(pause * 2, milliseconds(50))) {
        const pid_t done = PollChild(pid, status);
        // One reading of the clock: a second one could already be past the
        // deadline and make the pause negative.
        const steady_clock::time_point now = steady_clock::now();
        if (done != 0 || now >= deadline)
            return done;
        // The sleep never runs past the deadline, so the last poll comes at or just after it.
        std::this_thread::sleep_for(std::min<steady_clock::duration>(pause, deadline - now));
    }
}

int ExitStatusOf(int waitStatus) {
    // A child killed by signal 9 gives 137.
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}
