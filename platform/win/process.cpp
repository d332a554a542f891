#include "platform/win/process.h"

#include "platform/win/cmdline.h"
#include "platform/win/exitstatus.h"
#include "platform/win/lasterror.h"
#include "platform/win/programsearch.h"
#include "platform/win/rootrun.h"

#include "platform/posix/waitchild.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <spawn.h>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct ProcessObject {
    pid_t pid = -1;
    int statusFd = -1;
    bool ended = false;
    DWORD status = 0;
    DWORD waitError = ERROR_SUCCESS; // set when the wait itself failed
    int openHandles = 2;
    ~ProcessObject() {
        if (statusFd >= 0)
            close(statusFd);
    }
};

// The table owns every process started and not yet let go; a handle only
// names one. A process whose handles are all closed stays until it has been
// reaped, so that it does not stay a zombie; whatever is left when the
// program ends goes with the table.
struct ProcessTable {
    std::vector<std::unique_ptr<ProcessObject>> processes;
    std::map<HANDLE, ProcessObject*> handles;
    std::uintptr_t lastHandle = 0; // handles are never used twice
};

ProcessTable& Table() {
    static ProcessTable table;
    return table;
}

thread_local std::string lastRefusal;

DWORD StatusFromRecords(const ProcessObject& p, int waitStatus) {
    DWORD status = static_cast<DWORD>(ExitStatusOf(waitStatus));
    ExitStatusRecord record{};
    ssize_t n;
    while ((n = read(p.statusFd, &record, sizeof record)) == sizeof record) {
        // A grandchild of another kind may have inherited the pipe and written
        // its own record: only the child's counts.
        if (record.pid == p.pid)
            status = static_cast<DWORD>(record.status);
    }
    return status;
}

// Reaps the process when it has ended (or at once with block); true once ended.
bool Reap(ProcessObject& p, bool block) {
    if (p.ended)
        return true;
    int waitStatus = 0;
    const pid_t r = block ? WaitChild(p.pid, &waitStatus) : PollChild(p.pid, &waitStatus);
    if (r == 0)
        return false;
    // A wait that failed (say, SIGCHLD ignored: the system reaped the child
    // itself) tells nothing of the status: it must not pass for a success.
    if (r == p.pid)
        p.status = StatusFromRecords(p, waitStatus);
    else
        p.waitError = ErrorFromErrno(errno);
    p.ended = true;
    close(p.statusFd);
    p.statusFd = -1;
    return true;
}

// Lets go of the processes that no handle names once they have ended.
void SweepReleased() {
    auto& processes = Table().processes;
    processes.erase(std::remove_if(processes.begin(),
                                   processes.end(),
                                   [](const std::unique_ptr<ProcessObject>& p) {
                                       return p->openHandles == 0 && Reap(*p, false);
                                   }),
                    processes.end());
}

ProcessObject* ProcessOf(HANDLE handle) {
    auto& handles = Table().handles;
    auto found = handles.find(handle);
    return found == handles.end() ? nullptr : found->second;
}

std::vector<std::string> ChildEnvironment(int statusFd) {
    std::vector<std::string> env;
    std::string prefix = std::string(kStatusFdVariable) + "=";
    for (char** e = environ; e && *e; ++e) {
        if (std::strncmp(*e, prefix.c_str(), prefix.size()) != 0)
            env.emplace_back(*e);
    }
    env.push_back(prefix + std::to_string(statusFd));
    return env;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> ptrs;
    for (std::string& t : texts)
        ptrs.push_back(t.data());
    ptrs.push_back(nullptr);
    return ptrs;
}

// The descriptor the child writes its status to: without inheritance it is
// moved to 3 and everything above it is closed.
int PrepareDescriptors(posix_spawn_file_actions_t& actions, int writeFd, BOOL inheritHandles) {
    if (inheritHandles)
        return writeFd;
    if (writeFd != 3)
        posix_spawn_file_actions_adddup2(&actions, writeFd, 3);
    posix_spawn_file_actions_addclosefrom_np(&actions, 4);
    return 3;
}

int Spawn(const std::string& path,
          std::vector<std::string>& args,
          BOOL inheritHandles,
          DWORD creationFlags,
          const char* currentDirectory,
          int writeFd,
          pid_t& pid) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, so that the caller can signal the child and all it
    // starts at once.
    if (creationFlags & CREATE_NEW_PROCESS_GROUP) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int childFd = PrepareDescriptors(actions, writeFd, inheritHandles);
    if (currentDirectory && *currentDirectory)
        posix_spawn_file_actions_addchdir_np(&actions, currentDirectory);
    std::vector<std::string> env = ChildEnvironment(childFd);
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envp = Pointers(env);
    int rc = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return rc;
}

HANDLE NewHandle(ProcessObject* p) {
    ProcessTable& table = Table();
    auto handle = reinterpret_cast<HANDLE>(++table.lastHandle);
    table.handles.emplace(handle, p);
    return handle;
}

BOOL Fail(DWORD code) {
    SetLastError(code);
    return FALSE;
}

// The file to run: the one given, or the program the command line names.
// Root runs nothing that another account could have replaced.
DWORD FindStartable(const char* applicationName, const std::string& name, std::string& path) {
    path = applicationName ? std::string(applicationName) : FindProgram(name);
    if (path.empty())
        return ERROR_FILE_NOT_FOUND;
    lastRefusal = RootRunRefusal(path);
    return lastRefusal.empty() ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

DWORD WaitResult(const ProcessObject& p) {
    if (p.waitError == ERROR_SUCCESS)
        return WAIT_OBJECT_0;
    SetLastError(p.waitError);
    return WAIT_FAILED;
}

} // namespace

BOOL CreateProcessA(const char* applicationName,
                    const char* commandLine,
                    void*,
                    void*,
                    BOOL inheritHandles,
                    DWORD creationFlags,
                    void* environment,
                    const char* currentDirectory,
                    const STARTUPINFOA*,
                    PROCESS_INFORMATION* processInformation) {
    SweepReleased();
    lastRefusal.clear();
    std::vector<std::string> args = SplitCommandLine(commandLine ? commandLine : "");
    if (applicationName && args.empty())
        args.emplace_back(applicationName);
    if (args.empty() || environment != nullptr || processInformation == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    std::string path;
    if (DWORD refused = FindStartable(applicationName, args[0], path))
        return Fail(refused);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return Fail(ErrorFromErrno(errno));
    // The write end must survive the exec; the read end stays with us.
    fcntl(fds[1], F_SETFD, 0);
    pid_t pid = -1;
    int rc = Spawn(path, args, inheritHandles, creationFlags, currentDirectory, fds[1], pid);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return Fail(ErrorFromErrno(rc));
    }
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    auto owned = std::make_unique<ProcessObject>();
    ProcessObject* p = owned.get();
    p->pid = pid;
    p->statusFd = fds[0];
    Table().processes.push_back(std::move(owned));
    processInformation->hProcess = NewHandle(p);
    processInformation->hThread = NewHandle(p);
    processInformation->dwProcessId = static_cast<DWORD>(pid);
    processInformation->dwThreadId = static_cast<DWORD>(pid);
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    ProcessObject* p = ProcessOf(handle);
    if (!p) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    if (milliseconds == INFINITE) {
        Reap(*p, true);
        return WaitResult(*p);
    }
    struct timespec start {};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        if (Reap(*p, false))
            return WaitResult(*p);
        struct timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        long elapsed = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
        if (elapsed >= static_cast<long>(milliseconds))
            return WAIT_TIMEOUT;
        usleep(1000);
    }
}

BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode) {
    ProcessObject* p = ProcessOf(process);
    if (!p || !exitCode)
        return Fail(ERROR_INVALID_HANDLE);
    bool ended = Reap(*p, false);
    if (ended && p->waitError != ERROR_SUCCESS)
        return Fail(p->waitError);
    *exitCode = ended ? p->status : STILL_ACTIVE;
    return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
    auto& handles = Table().handles;
    auto found = handles.find(handle);
    if (found == handles.end())
        return Fail(ERROR_INVALID_HANDLE);
    --found->second->openHandles;
    handles.erase(found);
    SweepReleased();
    return TRUE;
}

std::string StartRefusal() {
    return lastRefusal;
}

void RestoreChildSignal() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGCHLD, &action, nullptr);
}
