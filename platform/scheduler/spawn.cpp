/*
 * Starts a program with posix_spawn in a process group of its own and waits for it against one
 * deadline, fixed when RunProgram or RunDetached begins. RunProgram connects three pipes to the
 * child's standard streams. Exchange feeds the input and drains both outputs through poll while
 * SIGPIPE is blocked. WaitFor then reaps the child, or KillAndReap kills its whole group.
 * RunDetached puts the streams on /dev/null and only waits. Each outcome lands in one SpawnResult,
 * where exitStatus is set only when the child was reaped.
 */
#include "platform/scheduler/spawn.h"

#include "platform/posix/waitchild.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

// Passed to posix_spawn, so the child gets the caller's current environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The remaining time is truncated to whole milliseconds and clamped at zero: 1500.7 ms left gives
// 1500, and a passed deadline gives 0, so poll does not block.
int MillisecondsUntil(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Element 0 of each pair is the read end and element 1 the write end; the destructor closes
// whatever CloseFd has not already set to -1, on every return path.
struct Pipes {
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    ~Pipes() {
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            if (fd >= 0)
                close(fd);
    }
};

void CloseFd(int& fd) {
    if (fd >= 0)
        close(fd);
    fd = -1;
}

// End of file or a read error other than EINTR closes the descriptor, which is how Exchange learns
// that a stream is finished.
void ReadSome(int& fd, std::string* into) {
    char buffer[4096];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0)
        into->append(buffer, static_cast<size_t>(n));
    else if (n == 0 || errno != EINTR)
        CloseFd(fd);
}

// Writes the input and reads both outputs together, so that no side can
// block another on a full pipe; false when the deadline passed first.
bool Exchange(Pipes& p, const std::string& input, Clock::time_point deadline, SpawnResult* result) {
    size_t written = 0;
    if (input.empty())
        CloseFd(p.in[1]);
    // The loop runs until both outputs reach end of file, not until the input is written; poll
    // skips entries whose descriptor is negative, so closed streams drop out.
    while (p.out[0] >= 0 || p.err[0] >= 0) {
        pollfd fds[3] = {{p.out[0], POLLIN, 0}, {p.err[0], POLLIN, 0}, {p.in[1], POLLOUT, 0}};
        const int ready = poll(fds, 3, MillisecondsUntil(deadline));
        // Nothing became ready before the deadline, so the caller kills the program.
        if (ready == 0)
            return false;
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return true;
        }
        // POLLERR or POLLHUP means the reader is gone; the write then fails with EPIPE (SIGPIPE is
        // blocked) and the input end is closed.
        if (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) {
            ssize_t n = write(p.in[1], input.data() + written, input.size() - written);
            if (n > 0)
                written += static_cast<size_t>(n);
            if (n < 0 || written == input.size())
                CloseFd(p.in[1]);
        }
        if (fds[0].revents & (POLLIN | POLLERR | POLLHUP))
            ReadSome(p.out[0], &result->output);
        if (fds[1].revents & (POLLIN | POLLERR | POLLHUP))
            ReadSome(p.err[0], &result->errors);
    }
    return true;
}

// A program that exits before reading all its input must not end the caller:
// SIGPIPE stays blocked for the exchange and a pending one is consumed.
bool ExchangeWithoutSigpipe(Pipes& p,
                            const std::string& input,
                            Clock::time_point deadline,
                            SpawnResult* result) {
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    const bool ended = Exchange(p, input, deadline, result);
    const timespec now = {0, 0};
    // A zero timeout takes each pending SIGPIPE without waiting, so none is delivered once the old
    // mask returns.
    while (sigtimedwait(&pipeSignal, nullptr, &now) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return ended;
}

// The exit status of a reaped program; 0 or the error number of the wait.
int Reaped(pid_t pid, pid_t done, int status, SpawnResult* result) {
    if (done != pid)
        return errno;
    result->exitStatus = ExitStatusOf(status);
    return 0;
}

// The program has its own process group, so that a time-out ends whatever
// it started as well.
int KillAndReap(pid_t pid, SpawnResult* result) {
    // The negative pid addresses the group that Spawn created with the child as its leader; the
    // result is always ETIMEDOUT, whatever the reap gives.
    kill(-pid, SIGKILL);
    int status = 0;
    Reaped(pid, WaitChild(pid, &status), status, result);
    return ETIMEDOUT;
}

int WaitFor(pid_t pid, Clock::time_point deadline, SpawnResult* result) {
    int status = 0;
    const pid_t done = WaitChildUntil(pid, deadline, &status);
    // A zero from WaitChildUntil means the deadline passed with the child still running.
    return done == 0 ? KillAndReap(pid, result) : Reaped(pid, done, status, result);
}

std::vector<char*> Argv(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

int Spawn(pid_t* pid, const std::vector<std::string>& args, posix_spawn_file_actions_t* actions) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Process group 0 makes the child the leader of a new group whose id is its own pid, which
    // KillAndReap relies on.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::vector<char*> argv = Argv(args);
    // posix_spawn does not search PATH, so args[0] must name the program's path; the char pointers
    // stay valid only while args lives.
    const int err = posix_spawn(pid, argv[0], actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    return err;
}

} // namespace

SpawnResult RunProgram(const std::vector<std::string>& args,
                       const std::string& input,
                       std::chrono::milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    SpawnResult result;
    Pipes p;
    // O_CLOEXEC keeps these pipes from leaking into the child; the dup2 copies on 0, 1 and 2 do
    // not carry the flag and survive exec.
    if (pipe2(p.in, O_CLOEXEC) != 0 || pipe2(p.out, O_CLOEXEC) != 0 ||
        pipe2(p.err, O_CLOEXEC) != 0) {
        result.error = errno;
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, p.in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, p.out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, p.err[1], 2);
    pid_t pid = 0;
    result.error = Spawn(&pid, args, &actions);
    posix_spawn_file_actions_destroy(&actions);
    if (result.error != 0)
        return result;
    // The parent must drop the child's ends, or the output pipes would never report end of file
    // and the child would never see the end of its input.
    CloseFd(p.in[0]);
    CloseFd(p.out[1]);
    CloseFd(p.err[1]);
    if (ExchangeWithoutSigpipe(p, input, deadline, &result))
        result.error = WaitFor(pid, deadline, &result);
    else
        result.error = KillAndReap(pid, &result);
    return result;
}

SpawnResult RunDetached(const std::vector<std::string>& args, std::chrono::milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    SpawnResult result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input opens read-only and standard output and error open write-only on /dev/null,
    // so a daemon has no tie to the caller's terminal or pipes.
    for (int fd = 0; fd < 3; ++fd)
        posix_spawn_file_actions_addopen(
            &actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    // A daemon would otherwise keep the caller's open files for good.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    result.error = Spawn(&pid, args, &actions);
    posix_spawn_file_actions_destroy(&actions);
    if (result.error == 0)
        result.error = WaitFor(pid, deadline, &result);
    return result;
}

std::string SpawnFailureText(const std::vector<std::string>& args,
                             const SpawnResult& result,
                             std::chrono::milliseconds limit) {
    // For args {"/usr/bin/crontab", "-"} with exit status 1 and errors "bad minute\nerrors in
    // file", the text is "\"/usr/bin/crontab\" failed with exit status 1: bad minute"; empty
    // errors end the text with a full stop.
    const std::string program = "\"" + (args.empty() ? std::string() : args[0]) + "\"";
    if (result.error == ETIMEDOUT)
        return program + " did not finish within " + std::to_string(limit.count()) +
               " ms and was stopped.";
    if (result.error != 0)
        return program + " could not be run: " + std::strerror(result.error) + ".";
    std::string said = result.errors.substr(0, result.errors.find('\n'));
    return program + " failed with exit status " + std::to_string(result.exitStatus) +
           (said.empty() ? "." : ": " + said);
}
