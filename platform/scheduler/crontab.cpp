#include "platform/scheduler/crontab.h"

#include "platform/posix/replacefile.h"
#include "platform/scheduler/account.h"
#include "platform/scheduler/cronentry.h"
#include "platform/scheduler/failure.h"
#include "platform/scheduler/spawn.h"
#include "platform/win/lasterror.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const char kMarker[] = "# Korvane work item: ";

// How often an edit is redone when a writer outside the lock got in between.
constexpr int kAttempts = 8;

std::string Marker(const std::string& workItemFile) {
    return kMarker + workItemFile;
}

HRESULT FromErrno(int err) {
    return HRESULT_FROM_WIN32(ErrorFromErrno(err));
}

std::vector<std::string> Lines(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The crontab's text and whether it exists at all, so that removing the
// last entry can leave an account with no crontab, as it was before.
struct Crontab {
    std::string text;
    bool exists = false;
};

// Opens (creating) the lock file in folder; only a regular file will do.
int OpenLockFile(const std::string& folder, const std::string& user) {
    const std::string path = folder + "/.crontab-" + user + ".lock";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// Root takes the lock in the account's own tasks folder (made if need be),
// with the account's file rights alone, as the account's own save would:
// nothing there can make root touch a file the account could not.
int OpenLockAsAccount(const AccountEntry& account, const std::string& user) {
    setfsgid(account.gid);
    setfsuid(account.uid);
    const std::string korvane = account.home + "/.korvane";
    const std::string folder = korvane + "/tasks";
    mkdir(korvane.c_str(), 0700);
    mkdir(folder.c_str(), 0700);
    int fd = OpenLockFile(folder, user);
    const int err = errno;
    setfsuid(0);
    setfsgid(0);
    errno = err;
    return fd;
}

// Every edit of one account's crontab by this layer, by whoever, holds one
// lock: a file in that account's own tasks folder, locked whole. Root's
// edits for another account find it through the account's home; an account
// whose home cannot hold it cannot save items of its own, and root's edits
// for it then take turns in root's folder.
class AccountLock {
  public:
    AccountLock(const SchedulerConfig& config, const std::string& user) {
        AccountEntry account;
        const bool other = FindAccount(user, &account) && account.uid != config.callerUid;
        if (other && geteuid() == 0)
            fd_ = OpenLockAsAccount(account, user);
        if (fd_ < 0)
            fd_ = OpenLockFile(config.folder, user);
        while (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                close(fd_);
                fd_ = -1;
            }
        }
        error_ = fd_ < 0 ? errno : 0;
    }
    ~AccountLock() {
        if (fd_ >= 0)
            close(fd_);
    }
    AccountLock(const AccountLock&) = delete;
    AccountLock& operator=(const AccountLock&) = delete;
    int Error() const { return error_; }

  private:
    int fd_ = -1;
    int error_ = 0;
};

HRESULT ReadSpool(const std::string& path, Crontab* tab) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return errno == ENOENT ? S_OK : FromErrno(errno);
    std::ostringstream text;
    text << in.rdbuf();
    tab->text = text.str();
    tab->exists = true;
    return S_OK;
}

HRESULT WriteSpool(const std::string& path, const Crontab& tab) {
    if (!tab.exists)
        return unlink(path.c_str()) == 0 || errno == ENOENT ? S_OK : FromErrno(errno);
    const int err = ReplaceFileAtomically(path, tab.text);
    return err == 0 ? S_OK : FromErrno(err);
}

std::vector<std::string> CrontabArgs(const SchedulerConfig& config, const std::string& user) {
    // Only root may name another user; for oneself "-u" is left out.
    if (geteuid() == 0)
        return {config.crontabProgram, "-u", user};
    return {config.crontabProgram};
}

// crontab(1) run within the configured time; a failure to run it or a
// time-out is noted in words that name it.
HRESULT RunCrontab(const SchedulerConfig& config,
                   const std::vector<std::string>& args,
                   const std::string& input,
                   SpawnResult* r) {
    *r = RunProgram(args, input, config.programTimeLimit);
    if (r->error == 0)
        return S_OK;
    NoteSchedulerFailure(SpawnFailureText(args, *r, config.programTimeLimit));
    return r->error == ETIMEDOUT ? HRESULT_FROM_WIN32(ERROR_TIMEOUT) : FromErrno(r->error);
}

HRESULT
Refused(const SchedulerConfig& config, const std::vector<std::string>& args, const SpawnResult& r) {
    NoteSchedulerFailure(SpawnFailureText(args, r, config.programTimeLimit));
    return E_ACCESSDENIED;
}

HRESULT ReadThroughProgram(const SchedulerConfig& config, const std::string& user, Crontab* tab) {
    std::vector<std::string> args = CrontabArgs(config, user);
    args.push_back("-l");
    SpawnResult r;
    HRESULT hr = RunCrontab(config, args, "", &r);
    if (FAILED(hr))
        return hr;
    if (r.exitStatus == 0) {
        tab->text = r.output;
        tab->exists = true;
        return S_OK;
    }
    // Anything but "no crontab" must stop the edit: installing after a
    // failed read would wipe the account's own entries.
    return r.errors.find("no crontab for") != std::string::npos ? S_OK : Refused(config, args, r);
}

HRESULT
WriteThroughProgram(const SchedulerConfig& config, const std::string& user, const Crontab& tab) {
    std::vector<std::string> args = CrontabArgs(config, user);
    args.push_back(tab.exists ? "-" : "-r");
    SpawnResult r;
    HRESULT hr = RunCrontab(config, args, tab.exists ? tab.text : "", &r);
    if (FAILED(hr))
        return hr;
    // "-r" of a crontab that another writer removed meanwhile is no failure.
    if (!tab.exists && r.errors.find("no crontab for") != std::string::npos)
        return S_OK;
    return r.exitStatus == 0 ? S_OK : Refused(config, args, r);
}

HRESULT ReadCrontab(const SchedulerConfig& config, const std::string& user, Crontab* tab) {
    *tab = Crontab{};
    return config.spoolDir.empty() ? ReadThroughProgram(config, user, tab)
                                   : ReadSpool(config.spoolDir + "/" + user, tab);
}

HRESULT WriteCrontab(const SchedulerConfig& config, const std::string& user, const Crontab& tab) {
    return config.spoolDir.empty() ? WriteThroughProgram(config, user, tab)
                                   : WriteSpool(config.spoolDir + "/" + user, tab);
}

bool HasOtherLines(const std::string& text) {
    return text.find_first_not_of(" \t\n") != std::string::npos;
}

// Whether every line of part occurs in whole, in the same order.
bool IsSubsequence(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
    size_t at = 0;
    for (const std::string& line : whole)
        if (at < part.size() && line == part[at])
            ++at;
    return at == part.size();
}

bool HoldsEntry(const std::string& crontab,
                const std::string& workItemFile,
                const std::string& line) {
    const std::string pair = Marker(workItemFile) + "\n" + line + "\n";
    if (line.empty())
        return crontab.find(Marker(workItemFile) + "\n") == std::string::npos;
    return crontab.compare(0, pair.size(), pair) == 0 ||
           crontab.find("\n" + pair) != std::string::npos;
}

// What was installed is what the crontab holds now: the entry as wanted and
// every other line that was there, whatever another writer added since.
bool Installed(const std::string& found,
               const std::string& wanted,
               const std::string& workItemFile,
               const std::string& line) {
    return HoldsEntry(found, workItemFile, line) &&
           IsSubsequence(Lines(CrontabWithout(wanted, workItemFile)),
                         Lines(CrontabWithout(found, workItemFile)));
}

// One read, edit and install; S_FALSE when the crontab read back afterwards
// shows that another writer got in between.
HRESULT EditOnce(const SchedulerConfig& config,
                 const std::string& user,
                 const std::string& workItemFile,
                 const std::string& line) {
    Crontab tab;
    HRESULT hr = ReadCrontab(config, user, &tab);
    if (FAILED(hr))
        return hr;
    if (!tab.exists && line.empty())
        return S_OK;
    const std::string edited = CrontabWith(tab.text, workItemFile, line);
    if (edited == tab.text)
        return S_OK;
    hr = WriteCrontab(config, user, Crontab{edited, HasOtherLines(edited)});
    if (FAILED(hr))
        return hr;
    Crontab back;
    hr = ReadCrontab(config, user, &back);
    if (FAILED(hr))
        return hr;
    return Installed(back.text, edited, workItemFile, line) ? S_OK : S_FALSE;
}

} // namespace

std::string CrontabWithout(const std::string& crontab, const std::string& workItemFile) {
    const std::vector<std::string> lines = Lines(crontab);
    const std::string marker = Marker(workItemFile);
    std::string kept;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == marker) {
            // The entry goes with its marker; any other line after a marker
            // left on its own is someone else's.
            if (i + 1 < lines.size() && IsCronLineOf(lines[i + 1], workItemFile))
                ++i;
            continue;
        }
        kept += lines[i] + "\n";
    }
    return kept;
}

std::string
CrontabWith(const std::string& crontab, const std::string& workItemFile, const std::string& line) {
    std::string text = CrontabWithout(crontab, workItemFile);
    if (!line.empty())
        text += Marker(workItemFile) + "\n" + line + "\n";
    return text;
}

HRESULT SetCronEntry(const SchedulerConfig& config,
                     const std::string& user,
                     const std::string& workItemFile,
                     const std::string& line) {
    AccountLock lock(config, user);
    if (lock.Error() != 0)
        return FromErrno(lock.Error());
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        HRESULT hr = EditOnce(config, user, workItemFile, line);
        if (hr != S_FALSE)
            return hr;
        // Give the other writer's edit time to end before reading again.
        std::this_thread::sleep_for(std::chrono::milliseconds(10 * attempt));
    }
    return E_FAIL;
}
