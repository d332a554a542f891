/*
 * Adds and removes system accounts by spawning useradd, userdel and crontab with their output
 * discarded, and retries the account changes while they fail. ThrowAwayAccount builds its name
 * from the prefix and the process id, and remembers whether useradd succeeded. It reads the uid
 * and gid back from the account database, and on destruction removes only an account it made
 * itself.
 */
#include "throwaway.h"

#include "waituntil.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Runs the program with its output on /dev/null; true when it exits with 0.
bool Succeeds(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output and error go to /dev/null; standard input is inherited.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // argv[0] must be a full path, because posix_spawn does not search PATH. A spawn that fails
    // returns false without waiting.
    const int err = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // A nonzero exit, or death by a signal, counts as failure.
    return err == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// Tests in parallel contend for the lock of the account files, and each try
// is slow just then: the bound leaves room for some twenty of them.
bool SucceedsWithRetries(const std::vector<std::string>& args) {
    // Reruns the whole command every 250 ms until it exits with 0 or 30 seconds have passed.
    return WaitUntil(
        [&] { return Succeeds(args); }, std::chrono::seconds(30), std::chrono::milliseconds(250));
}

} // namespace

bool AddThrowAwayAccount(const std::string& name, const std::string& home) {
    return SucceedsWithRetries({"/usr/sbin/useradd",
                                "--system",
                                "--no-create-home",
                                "--home-dir",
                                home,
                                "--shell",
                                "/usr/sbin/nologin",
                                name});
}

void RemoveThrowAwayAccount(const std::string& name) {
    // This is tried only once, and its result is not checked.
    Succeeds({"/usr/bin/crontab", "-u", name, "-r"});
    SucceedsWithRetries({"/usr/sbin/userdel", name});
}

ThrowAwayAccount::ThrowAwayAccount(const std::string& prefix, const std::string& home)
    : name_(prefix + std::to_string(getpid() % 100000)) {
    made_ = AddThrowAwayAccount(name_, home);
    // When useradd or the lookup fails, the uid and gid stay 0.
    const passwd* p = made_ ? getpwnam(name_.c_str()) : nullptr;
    if (p != nullptr) {
        uid_ = p->pw_uid;
        gid_ = p->pw_gid;
    }
}

ThrowAwayAccount::~ThrowAwayAccount() {
    // A name that useradd refused, for example because the account already existed, is left alone.
    if (made_)
        RemoveThrowAwayAccount(name_);
}
