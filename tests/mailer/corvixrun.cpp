/*
 * Starts the corvix program as a child process and collects what it reports. RunCorvix first
 * builds the whole argv and environment into a ChildPlan. It then forks, and the child points its
 * output at files in a temporary directory, applies resource limits and an optional socket filter,
 * and execs. The child finds the write end of a status pipe through the variable
 * kStatusFdVariable. The parent waits on that pipe under the time limit, kills the child when the
 * limit passes, and otherwise checks the ExitStatusRecord it reads against the wait status.
 * MailArgs builds command lines, and InfoLine pulls the info text out of an error report.
 */
#include "corvixrun.h"

#include "platform/win/exitstatus.h"

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <map>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

std::string CorvixPath() {
    return std::string(KV_PROG_DIR) + "/corvix";
}

std::string InfoLine(const std::string& err) {
    // The marker is 17 characters long and ends on the opening quote, so at + 17 is where the info
    // text starts.
    size_t at = err.find("Error info    = \"");
    if (at == std::string::npos)
        return "<no report>";
    std::string rest = err.substr(at + 17);
    // Everything is kept up to the last quote followed by a line feed. If a cut report has no such
    // pair, rfind gives npos and the whole rest of the text is returned.
    return rest.substr(0, rest.rfind("\"\n"));
}

std::vector<std::string>
MailArgs(const std::string& body, const std::string& port, const std::vector<std::string>& extra) {
    // The fixed options come first, so extra arguments can add recipients or override options
    // after them.
    std::vector<std::string> args{
        "-b", body, "-s", "s", "-f", "a@x", "-r", "b@x", "-X", "127.0.0.1", "-P", port};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

std::vector<std::string>
MailArgs(const std::string& body, int port, const std::vector<std::string>& extra) {
    return MailArgs(body, std::to_string(port), extra);
}

extern char** environ;

namespace {

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__ and Clang reports the same thing through __has_feature. The
// flag only stops ExecChild from setting RLIMIT_AS.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Everything the child needs is built before the fork: after it, in a process
// with other threads, only async-signal-safe calls are allowed.
struct ChildPlan {
    std::vector<std::string> Args, Env;
    std::vector<char*> Argv, Envp;
};

// Argv holds only the program path when NoArguments is set, which gives the child argc 1. Argv and
// Envp point into the strings of Args and Env, so those vectors must not change once the pointers
// are taken. Both pointer arrays end in nullptr, as execve requires.
void Plan(const std::vector<std::string>& args,
          const CorvixOptions& options,
          int statusFd,
          ChildPlan* plan) {
    plan->Args.push_back(CorvixPath());
    if (!options.NoArguments)
        plan->Args.insert(plan->Args.end(), args.begin(), args.end());
    // The parent's variables go into a map so that options.Environment can replace them by name.
    // Entries without '=' are dropped. The map also sorts the final environment by name.
    std::map<std::string, std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        size_t eq = entry.find('=');
        if (eq != std::string::npos)
            env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [name, value] : options.Environment)
        env[name] = value;
    // This is set last, so neither the inherited environment nor the options can change which
    // descriptor the child reports on.
    env[kStatusFdVariable] = std::to_string(statusFd);
    for (const auto& [name, value] : env)
        plan->Env.push_back(name + "=" + value);
    for (std::string& a : plan->Args)
        plan->Argv.push_back(a.data());
    plan->Argv.push_back(nullptr);
    for (std::string& e : plan->Env)
        plan->Envp.push_back(e.data());
    plan->Envp.push_back(nullptr);
}

// Makes every socket() of the process fail, as on a system without sockets.
void DenySockets() {
    // The filter loads the system call number. For socket it falls through to the errno return,
    // and for any other call it skips one instruction to the allow return. The filter is static so
    // that nothing is allocated after the fork.
    static sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_socket, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EAFNOSUPPORT),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    // The length is four instructions. PR_SET_NO_NEW_PRIVS, set below, is what lets a process
    // without privileges install a seccomp filter.
    static sock_fprog program{sizeof filter / sizeof filter[0], filter};
    ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program);
}

// The descriptors that dup2 creates do not keep close-on-exec, so stdout and stderr survive execve
// while the original descriptors close. Soft and hard limits are set to the same value. If execve
// fails, _exit(127) leaves without running the exit handlers copied from the parent.
[[noreturn]] void ExecChild(ChildPlan* plan, const CorvixOptions& options, int outFd, int errFd) {
    ::dup2(outFd, 1);
    ::dup2(errFd, 2);
    if (options.FileSizeLimit > 0) {
        rlimit limit{rlim_t(options.FileSizeLimit), rlim_t(options.FileSizeLimit)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.MemoryLimit > 0 && !kAddressSanitizer) {
        rlimit limit{rlim_t(options.MemoryLimit), rlim_t(options.MemoryLimit)};
        ::setrlimit(RLIMIT_AS, &limit);
    }
    if (options.DenySockets)
        DenySockets();
    ::execve(plan->Argv[0], plan->Argv.data(), plan->Envp.data());
    ::_exit(127);
}

// True when the status pipe has something (or has closed) before the limit.
bool StatusWithin(int fd, std::chrono::steady_clock::time_point start, double limit) {
    for (;;) {
        // The remaining time is worked out again on each pass, so retrying after EINTR never
        // extends the limit. The +1 keeps poll from getting 0: with 0.0004 s left, int(0.4) is 0
        // and the wait becomes 1 ms. Once the child has closed the pipe, poll reports a hang-up,
        // which counts as ready.
        double left =
            limit - std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (left <= 0)
            return false;
        pollfd entry{fd, POLLIN, 0};
        int ready = ::poll(&entry, 1, int(left * 1000) + 1);
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return true; // let the read decide
    }
}

} // namespace

CorvixResult RunCorvix(const std::vector<std::string>& args, const CorvixOptions& options) {
    TempDir outputs;
    int outFd = ::open(outputs.File("out").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    int errFd = ::open(outputs.File("err").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    int status[2];
    // The pipe is close-on-exec, but the F_DUPFD copy below does not carry that flag. So only the
    // duplicated write end reaches corvix across execve.
    if (::pipe2(status, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe");
    // High descriptors, so that a low file limit in the child still leaves them open.
    int statusWrite = ::fcntl(status[1], F_DUPFD, 50);
    ::close(status[1]);
    ChildPlan plan;
    Plan(args, options, statusWrite, &plan);
    // The clock starts before the fork, so the time limit also covers fork and exec.
    auto start = std::chrono::steady_clock::now();
    pid_t child = ::fork();
    if (child == 0)
        ExecChild(&plan, options, outFd, errFd);
    ::close(statusWrite);
    ::close(outFd);
    ::close(errFd);
    // The record is zero-filled. A short or failed read leaves result.Status at its default of
    // -1000.
    ExitStatusRecord record{};
    CorvixResult result;
    bool inTime = StatusWithin(status[0], start, options.TimeLimit);
    if (!inTime)
        ::kill(child, SIGKILL);
    else if (::read(status[0], &record, sizeof record) == ssize_t(sizeof record))
        result.Status = record.status;
    ::close(status[0]);
    // waitpid also reaps a child that was just killed, so no zombie stays behind.
    int raw = 0;
    ::waitpid(child, &raw, 0);
    result.Seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // On Linux a process killed by signal 11 gives raw 11, so Status becomes -2011. If it exits
    // with 2 after reporting 303, then 303 & 0xff is 47, which is not 2, and Status becomes -2000
    // - 512 = -2512.
    if (!inTime)
        result.Status = kTimedOut;
    else if (!WIFEXITED(raw) || (WEXITSTATUS(raw) != (result.Status & 0xff)))
        result.Status = -2000 - raw; // crashed, or the two statuses disagree
    // The files are read after waitpid, so all of the child's output is already in them.
    result.Out = ReadWholeFile(outputs.File("out"));
    result.Err = ReadWholeFile(outputs.File("err"));
    return result;
}
