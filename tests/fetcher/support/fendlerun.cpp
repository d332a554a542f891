/*
 * Starts the fendle program in a given folder as a child process and collects what it did: its
 * exit status or ending signal, its run time, and everything it wrote to standard output and
 * standard error. Both streams go to anonymous memory files that the parent reads once the child
 * has ended. FendleProcess forks in its constructor, and Wait reaps the child and empties the
 * object, so Wait can be called only once; a process dropped without Wait is killed and reaped by
 * the destructor. RunFendle is the blocking form, and LocalUrl and HttpErrorLine build the URLs
 * and expected lines that tests compare against.
 */
#include "support/fendlerun.h"

#include "waituntil.h"

#include <chrono>
#include <csignal>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string ReadAll(int fd) {
    std::string text;
    // The child's descriptors 1 and 2 share this file's offset, which stands at the end after its
    // writes, so the read has to start again from the beginning.
    lseek(fd, 0, SEEK_SET);
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(fd);
    return text;
}

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The exit status, or -1 with the signal that ended the run (SIGKILL when it
// outlived the time-out).
int Wait(pid_t pid, int timeoutSeconds, int& signal) {
    int status = 0;
    // Polls every 5 ms without blocking; a run that outlives the limit is killed and then reaped,
    // so no zombie is left and the status is reported as -1 with SIGKILL.
    if (!WaitUntil([&] { return waitpid(pid, &status, WNOHANG) != 0; },
                   std::chrono::seconds(timeoutSeconds),
                   std::chrono::milliseconds(5))) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        signal = SIGKILL;
        return -1;
    }
    signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    // A run ended by a signal has no exit status, so it gives -1 here and the signal goes to the
    // signal parameter.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

FendleProcess::FendleProcess(const std::string& folder, const std::vector<std::string>& args) {
    std::string program = std::string(KV_PROG_DIR) + "/fendle";
    // MFD_CLOEXEC keeps these descriptors out of the program, but the copies that dup2 makes at 1
    // and 2 do not carry the flag, so the program still writes into the memory files.
    out = memfd_create("fendle-out", MFD_CLOEXEC);
    err = memfd_create("fendle-err", MFD_CLOEXEC);
    started = Now();
    pid = fork();
    if (pid == 0) {
        // 126 for a folder that cannot be entered and 127 for a program that cannot be started, so
        // the test sees the failure as the exit status.
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
}

FendleProcess::~FendleProcess() {
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (out >= 0)
        close(out);
    if (err >= 0)
        close(err);
}

void FendleProcess::Signal(int signal) {
    if (pid > 0)
        kill(pid, signal);
}

FendleRun FendleProcess::Wait(int timeoutSeconds) {
    FendleRun run;
    run.status = ::Wait(pid, timeoutSeconds, run.signal);
    // Cleared before anything else, so the destructor never signals a pid that has already been
    // reaped.
    pid = -1;
    run.seconds = Now() - started;
    run.out = ReadAll(out);
    run.err = ReadAll(err);
    out = err = -1;
    return run;
}

FendleRun
RunFendle(const std::string& folder, const std::vector<std::string>& args, int timeoutSeconds) {
    FendleProcess process(folder, args);
    return process.Wait(timeoutSeconds);
}

std::string LocalUrl(int port, const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

// With a code of 5, a value of 0 and the text "x", this gives "HTTP Connection Error: 5, 0, x",
// with no line end.
std::string HttpErrorLine(const FetchError& error, int value) {
    return "HTTP Connection Error: " + std::to_string(error.code) + ", " + std::to_string(value) +
           ", " + error.text;
}
