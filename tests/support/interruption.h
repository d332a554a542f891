#pragma once
// Interrupting a thread that is blocked in a system call, as a signal does
// that a program catches without asking for the call to be restarted: the
// call fails with EINTR, or returns short when it had done part of its work.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>
#include <thread>

// While it lives, SIGUSR1 has a handler that only counts, installed without
// SA_RESTART; the handler before it comes back after.
class InterruptingSignal {
  public:
    InterruptingSignal();
    ~InterruptingSignal();
    InterruptingSignal(const InterruptingSignal&) = delete;
    InterruptingSignal& operator=(const InterruptingSignal&) = delete;

    // How often the handler has run.
    static int Caught();
};

// A call run on a thread of its own, so that a test can see it block in a
// system call and interrupt it there. The call must end for the object to go.
class CallThread {
  public:
    explicit CallThread(std::function<void()> call);
    ~CallThread();
    CallThread(const CallThread&) = delete;
    CallThread& operator=(const CallThread&) = delete;

    // Waits until the call sleeps inside system call number call (SYS_write,
    // SYS_wait4); false when it ends or limit passes first.
    bool WaitUntilBlockedIn(long call, std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Sends SIGUSR1 to the thread and waits until the handler has run; false
    // when limit passes first.
    bool Interrupt(std::chrono::milliseconds limit = std::chrono::seconds(20));
    bool Done() const { return done_; }

  private:
    std::atomic<pid_t> tid_{0};
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// Makes the pipe behind fd as small as the kernel allows (a page) and returns
// that size; 0 when it cannot.
std::size_t MakePipeSmall(int fd);
// Writes into the pipe until it is full and returns what it wrote; fd stays
// as blocking as it was.
std::string FillPipe(int writeFd);
// Reads exactly size bytes from a blocking descriptor; fewer at its end.
std::string ReadExactly(int fd, std::size_t size);
// Reads from fd while writer runs, until size bytes came or writer is done
// and nothing more is there (20 seconds at most).
std::string ReadWhile(const CallThread& writer, int fd, std::size_t size = std::string::npos);
