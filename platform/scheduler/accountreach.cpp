/*
 * Tests, as another account, whether that account can reach given paths, and changes a file's
 * group and mode so that the account's group may read it. FirstUnmetNeed forks a child that takes
 * on the account's groups, gid and uid, tests each path with access, and reports back through its
 * exit code, so the parent keeps its own identity. ShareForReading changes the opened file itself.
 */
#include "platform/scheduler/accountreach.h"

#include "platform/posix/waitchild.h"
#include "platform/scheduler/account.h"

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Identity {
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups;
};

bool IdentityOf(const std::string& user, Identity* id) {
    AccountEntry found;
    if (!FindAccount(user, &found))
        return false;
    id->uid = found.uid;
    id->gid = found.gid;
    int count = 64;
    id->groups.resize(static_cast<size_t>(count));
    // When 64 entries are too few, getgrouplist fails and sets count to the number needed, so a
    // second call with a vector of that size gets the whole list.
    if (getgrouplist(user.c_str(), id->gid, id->groups.data(), &count) < 0) {
        id->groups.resize(static_cast<size_t>(count));
        getgrouplist(user.c_str(), id->gid, id->groups.data(), &count);
    }
    id->groups.resize(static_cast<size_t>(count));
    return true;
}

// The child takes the account's identity and tries each need; only calls
// that are safe after fork.
[[noreturn]] void CheckAsAccount(const Identity& id, const std::vector<AccountNeed>& needs) {
    // Groups and gid are set before uid, because once setuid drops root the others can no longer
    // be changed.
    if (setgroups(id.groups.size(), id.groups.data()) != 0 || setgid(id.gid) != 0 ||
        setuid(id.uid) != 0)
        _exit(255);
    // Exit code i+1 names the first failing need. Only the first 250 needs are tried, so no code
    // reaches 255, which means the identity could not be taken.
    for (size_t i = 0; i < needs.size() && i < 250; ++i)
        if (access(needs[i].path.c_str(), needs[i].access) != 0)
            _exit(static_cast<int>(i) + 1);
    _exit(0);
}

} // namespace

int FirstUnmetNeed(const std::string& user, const std::vector<AccountNeed>& needs) {
    Identity id;
    if (geteuid() != 0 || !IdentityOf(user, &id))
        return kNeedsNotChecked;
    pid_t child = fork();
    if (child < 0)
        return kNeedsNotChecked;
    if (child == 0)
        CheckAsAccount(id, needs);
    int status = 0;
    if (WaitChild(child, &status) != child)
        return kNeedsNotChecked;
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return kNeedsNotChecked;
    return WEXITSTATUS(status) == 0 ? kAllNeedsMet : WEXITSTATUS(status) - 1;
}

bool ShareForReading(const std::string& path, const std::string& user) {
    Identity id;
    if (!user.empty() && !IdentityOf(user, &id))
        return false;
    // Never through a link, which would share whatever it names.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    bool shared = fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (shared) {
        const gid_t group = user.empty() ? getegid() : id.gid;
        // For example, 0664 becomes 0644, and with an empty user 0640 becomes 0600.
        mode_t mode = st.st_mode & 07755 & ~S_IWGRP;
        if (!user.empty())
            mode |= S_IRGRP;
        else if ((mode & S_IROTH) == 0)
            mode &= ~S_IRGRP;
        shared = fchown(fd, static_cast<uid_t>(-1), group) == 0 && fchmod(fd, mode) == 0;
    }
    if (fd >= 0)
        close(fd);
    return shared;
}
