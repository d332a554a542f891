#include "platform/win/shellopen.h"

#include <algorithm>
#include <cstdint>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

ShellOpenObserver& Observer() {
    static ShellOpenObserver observer;
    return observer;
}

// The opener returns at once; its pids are reaped on later requests.
std::vector<pid_t>& Openers() {
    static std::vector<pid_t> pids;
    return pids;
}

void ReapOpeners() {
    auto& pids = Openers();
    pids.erase(std::remove_if(pids.begin(),
                              pids.end(),
                              [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }),
               pids.end());
}

constexpr int kQuickFailureMs = 500;

HINSTANCE Result(intptr_t code) {
    return reinterpret_cast<HINSTANCE>(code);
}

} // namespace

HINSTANCE
ShellExecuteA(HWND, const char* operation, const char* file, const char*, const char*, int) {
    std::string op = operation ? operation : "open";
    if (strcasecmp(op.c_str(), "open") != 0 || !file)
        return Result(31);
    if (Observer()) {
        Observer()(op, file);
        return Result(42);
    }
    ReapOpeners();
    std::string target = file;
    char opener[] = "xdg-open";
    char* argv[] = {opener, target.data(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0)
        return Result(2);
    // The opener fails at once when nothing can open the address; one that
    // is still running has handed it on (or waits for the program it started).
    for (int waited = 0; waited < kQuickFailureMs; waited += 10) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return Result(WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 42 : 31);
        if (done < 0)
            break;
        usleep(10 * 1000);
    }
    Openers().push_back(pid);
    return Result(42);
}

void SetShellOpenObserver(ShellOpenObserver observer) {
    Observer() = std::move(observer);
}
