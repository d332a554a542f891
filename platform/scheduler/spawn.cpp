#include "platform/scheduler/spawn.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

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

void ReadSome(int& fd, std::string* into) {
    char buffer[4096];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0)
        into->append(buffer, static_cast<size_t>(n));
    else if (n == 0 || errno != EINTR)
        CloseFd(fd);
}

// Writes the input and reads both outputs together, so that no side can
// block another on a full pipe.
void Exchange(Pipes& p, const std::string& input, SpawnResult* result) {
    size_t written = 0;
    if (input.empty())
        CloseFd(p.in[1]);
    while (p.out[0] >= 0 || p.err[0] >= 0) {
        pollfd fds[3] = {{p.out[0], POLLIN, 0}, {p.err[0], POLLIN, 0}, {p.in[1], POLLOUT, 0}};
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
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
}

// A program that exits before reading all its input must not end the caller:
// SIGPIPE stays blocked for the exchange and a pending one is consumed.
void ExchangeWithoutSigpipe(Pipes& p, const std::string& input, SpawnResult* result) {
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    Exchange(p, input, result);
    const timespec now = {0, 0};
    while (sigtimedwait(&pipeSignal, nullptr, &now) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

int WaitFor(pid_t pid, SpawnResult* result) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return errno;
    }
    result->exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return 0;
}

std::vector<char*> Argv(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

} // namespace

SpawnResult RunProgram(const std::vector<std::string>& args, const std::string& input) {
    SpawnResult result;
    Pipes p;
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
    std::vector<char*> argv = Argv(args);
    pid_t pid = 0;
    result.error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (result.error != 0)
        return result;
    CloseFd(p.in[0]);
    CloseFd(p.out[1]);
    CloseFd(p.err[1]);
    ExchangeWithoutSigpipe(p, input, &result);
    result.error = WaitFor(pid, &result);
    return result;
}

SpawnResult RunDetached(const std::vector<std::string>& args) {
    SpawnResult result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd < 3; ++fd)
        posix_spawn_file_actions_addopen(
            &actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    // A daemon would otherwise keep the caller's open files for good.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    std::vector<char*> argv = Argv(args);
    pid_t pid = 0;
    result.error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (result.error == 0)
        result.error = WaitFor(pid, &result);
    return result;
}
