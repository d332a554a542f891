/*
 * Hands each "open" request to xdg-open as a child process and keeps its pid and address. Running
 * openers are polled without blocking whenever ShellExecuteA, TakeFailedShellOpens or
 * ShellOpensRunning is called. Addresses whose opener exited with a nonzero status collect until
 * TakeFailedShellOpens takes them. While an observer is set, requests go to it and no opener is
 * started.
 */
#include "platform/win/shellopen.h"

#include "platform/posix/waitchild.h"

#include <cstdint>
#include <spawn.h>
#include <string>
#include <strings.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

ShellOpenObserver& Observer() {
    static ShellOpenObserver observer;
    return observer;
}

// The openers started and not yet seen to end, with the address each was
// given; xdg-open may take seconds to fail, or run as long as the browser.
struct Opener {
    pid_t pid;
    std::string address;
};

std::vector<Opener>& Openers() {
    static std::vector<Opener> openers;
    return openers;
}

std::vector<std::string>& Failures() {
    static std::vector<std::string> failures;
    return failures;
}

// A nonzero exit records the address; an end by a signal, or a poll that returns something other
// than the pid, drops the opener without a failure.
bool Ended(const Opener& opener) {
    int status = 0;
    pid_t done = PollChild(opener.pid, &status);
    if (done == 0)
        return false;
    if (done == opener.pid && WIFEXITED(status) && WEXITSTATUS(status) != 0)
        Failures().push_back(opener.address);
    return true;
}

void ReapOpeners() {
    std::vector<Opener> running;
    for (const Opener& opener : Openers())
        if (!Ended(opener))
            running.push_back(opener);
    Openers().swap(running);
}

HINSTANCE Result(intptr_t code) {
    return reinterpret_cast<HINSTANCE>(code);
}

} // namespace

HINSTANCE
ShellExecuteA(HWND, const char* operation, const char* file, const char*, const char*, int) {
    std::string op = operation ? operation : "open";
    // A null operation counts as "open", and the match ignores case; any other operation, or a
    // null file, gets 31.
    if (strcasecmp(op.c_str(), "open") != 0 || !file)
        return Result(31);
    if (Observer()) {
        Observer()(op, file);
        // The observer's requests get the same 42 as a started opener.
        return Result(42);
    }
    ReapOpeners();
    std::string target = file;
    // The target is passed as one argument with no shell between, and posix_spawnp finds xdg-open
    // on PATH.
    char opener[] = "xdg-open";
    char* argv[] = {opener, target.data(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0)
        return Result(2);
    Openers().push_back({pid, target});
    return Result(42);
}

std::vector<std::string> TakeFailedShellOpens() {
    ReapOpeners();
    std::vector<std::string> failures;
    // The swap leaves the list empty, so each failure is reported once.
    failures.swap(Failures());
    return failures;
}

bool ShellOpensRunning() {
    ReapOpeners();
    return !Openers().empty();
}

void SetShellOpenObserver(ShellOpenObserver observer) {
    Observer() = std::move(observer);
}
