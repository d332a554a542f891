/*
 * Lets a test see a thread sleeping in a given system call and break it out with a caught signal.
 * CallThread runs the call and publishes its kernel thread id, which SleepsIn uses to read the
 * thread's state and current call from /proc. InterruptingSignal must be alive when Interrupt is
 * used, because Interrupt waits for the shared counter that its handler raises. The pipe helpers
 * shrink and fill a pipe, so that a writer blocks and its blocked write can be interrupted and
 * read back.
 */
#include "interruption.h"

#include "waituntil.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

// Counts every SIGUSR1 handled in the process, on whichever thread took it; Interrupt compares it
// before and after sending.
std::atomic<int> caught{0};
struct sigaction previous {};

void Count(int) {
    ++caught;
}

using Clock = std::chrono::steady_clock;

// Reads a per-thread /proc file of this process; the result is empty when the thread is gone.
std::string TaskFile(pid_t tid, const char* name) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sleeping (not merely preempted) and inside the call.
bool SleepsIn(pid_t tid, long call) {
    const std::string stat = TaskFile(tid, "stat");
    // The state letter follows the last ')', because the command name in parentheses may itself
    // hold ')' or spaces; "S" is an interruptible sleep.
    const std::size_t name = stat.rfind(')');
    if (name == std::string::npos || stat.compare(name, 4, ") S ") != 0)
        return false;
    // The syscall file starts with the number of the call in progress; the trailing space keeps
    // call 1 from matching a line that starts with 12.
    return TaskFile(tid, "syscall").rfind(std::to_string(call) + " ", 0) == 0;
}

} // namespace

InterruptingSignal::InterruptingSignal() {
    struct sigaction action {};
    action.sa_handler = Count;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART, so a call that the handler interrupts returns EINTR or a short count instead
    // of resuming.
    action.sa_flags = 0;
    sigaction(SIGUSR1, &action, &previous);
}

InterruptingSignal::~InterruptingSignal() {
    sigaction(SIGUSR1, &previous, nullptr);
}

int InterruptingSignal::Caught() {
    return caught;
}

CallThread::CallThread(std::function<void()> call)
    : thread_([this, call = std::move(call)] {
          // The kernel thread id, not the std::thread id, is what /proc/self/task is indexed by.
          tid_ = static_cast<pid_t>(syscall(SYS_gettid));
          call();
          done_ = true;
      }) {
    // Spinning here means WaitUntilBlockedIn never looks up thread id 0.
    while (tid_ == 0)
        std::this_thread::yield();
}

CallThread::~CallThread() {
    thread_.join();
}

bool CallThread::WaitUntilBlockedIn(long call, std::chrono::milliseconds limit) {
    // A call that ends during the wait gives false even if it was seen sleeping earlier.
    return WaitUntil([&] { return done_ || SleepsIn(tid_, call); },
                     limit,
                     std::chrono::milliseconds(1)) &&
           !done_;
}

bool CallThread::Interrupt(std::chrono::milliseconds limit) {
    // Taken before sending, so a handler that runs at once is still counted.
    const int before = caught;
    return pthread_kill(thread_.native_handle(), SIGUSR1) == 0 &&
           WaitUntil([&] { return caught > before; }, limit, std::chrono::milliseconds(1));
}

std::size_t MakePipeSmall(int fd) {
    // The kernel raises the request of 1 byte to its smallest pipe size and returns the new size;
    // on failure the result is 0.
    const int size = fcntl(fd, F_SETPIPE_SZ, 1);
    return size > 0 ? static_cast<std::size_t>(size) : 0;
}

std::string FillPipe(int writeFd) {
    const int flags = fcntl(writeFd, F_GETFL);
    // Non-blocking, write fails with EAGAIN once the pipe is full instead of hanging; a partial
    // write appends only its n bytes.
    fcntl(writeFd, F_SETFL, flags | O_NONBLOCK);
    std::string written;
    const std::string block(512, 'p');
    for (ssize_t n; (n = write(writeFd, block.data(), block.size())) > 0;)
        written.append(block, 0, static_cast<std::size_t>(n));
    fcntl(writeFd, F_SETFL, flags);
    return written;
}

std::string ReadExactly(int fd, std::size_t size) {
    std::string bytes(size, '\0');
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = read(fd, &bytes[got], size - got);
        // Interrupted reads are retried; end of file or any other error stops with what was read
        // so far.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

std::string ReadWhile(const CallThread& writer, int fd, std::size_t size) {
    std::string got;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
    while (got.size() < size && Clock::now() < deadline) {
        pollfd ready = {fd, POLLIN, 0};
        // The 20 ms poll timeout lets the loop notice that the writer has ended and nothing more
        // is pending.
        if (poll(&ready, 1, 20) != 1) {
            if (writer.Done())
                break;
            continue;
        }
        char buffer[4096];
        // Never asks for more than is still missing, so at most size bytes are returned.
        const ssize_t n = read(fd, buffer, std::min(sizeof buffer, size - got.size()));
        if (n <= 0)
            break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}
