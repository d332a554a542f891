/*
 * Decides whether an account other than root could have replaced a file, by walking its absolute
 * path one component at a time from "/". Each directory passed through must be owned by root and
 * writable by group or others only when sticky; the final entry must be a root-owned regular file
 * that neither group nor others may write. A symbolic link is expanded by putting its target's
 * components in front of the ones still to walk, so the target passes the same checks; at most
 * kMaxLinks links are followed across the whole walk. RootRunRefusal applies the walk only when
 * the effective user is root and turns a reason into a refusal sentence.
 */
#include "platform/win/rootrun.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links as the system itself follows in one path.
constexpr int kMaxLinks = 40;

std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// Group write is treated the same as write by others.
bool OthersMayWrite(const struct stat& st) {
    return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

bool Sticky(const struct stat& st) {
    return (st.st_mode & S_ISVTX) != 0;
}

std::string CannotExamine(const std::string& path, int err) {
    return Quoted(path) + " cannot be examined: " + std::strerror(err);
}

// A directory that holds the next entry on the way.
std::string WhyDirectoryFails(const std::string& dir, const struct stat& st) {
    // Ownership is checked first, so a directory of another account fails even when it is sticky
    // and closed to writing.
    if (st.st_uid != 0)
        return Quoted(dir) + " belongs to another account";
    if (OthersMayWrite(st) && !Sticky(st))
        return Quoted(dir) + " may be written by other accounts";
    return "";
}

// Unlike a directory, a writable file gets no pass from the sticky bit.
std::string WhyFileFails(const std::string& file, const struct stat& st) {
    if (!S_ISREG(st.st_mode))
        return Quoted(file) + " is not a regular file";
    if (st.st_uid != 0)
        return Quoted(file) + " belongs to another account";
    if (OthersMayWrite(st))
        return Quoted(file) + " may be written by other accounts";
    return "";
}

// Empty components from leading, doubled or trailing slashes are dropped: "//usr/./bin/" gives
// "usr", ".", "bin".
std::deque<std::string> Components(const std::string& path) {
    std::deque<std::string> parts;
    size_t start = 0;
    while (start < path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        if (slash > start)
            parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

std::string Join(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

std::string Parent(const std::string& dir) {
    const size_t slash = dir.rfind('/');
    // The parent of "/usr" and of "/" is "/", so ".." never climbs above the root.
    return slash == 0 || slash == std::string::npos ? "/" : dir.substr(0, slash);
}

std::string Absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/')
        return path;
    char cwd[PATH_MAX];
    return getcwd(cwd, sizeof cwd) != nullptr ? Join(cwd, path) : path;
}

// The path walked one entry at a time from the root, each directory checked
// before anything in it is trusted; a link's target is walked in its place.
class Walk {
  public:
    // path_ is declared before left_, so it is set first and Components reads the absolute path.
    explicit Walk(const std::string& path) : path_(Absolute(path)), left_(Components(path_)) {}
    std::string Why();

  private:
    std::string FollowLink(const std::string& entry, const struct stat& st);

    std::string path_;
    std::deque<std::string> left_;
    // dir_ is the deepest directory already checked; entries in it are looked at next.
    std::string dir_ = "/";
    int links_ = 0;
};

// The directory holding the link is examined first: a link not owned by root is refused there when
// others may write the directory, even if it is sticky. A relative target is walked from dir_ and
// an absolute one from "/": with "/usr/bin/cc" a link to "gcc-12", the queue becomes "gcc-12" with
// dir_ still "/usr/bin".
std::string Walk::FollowLink(const std::string& entry, const struct stat& st) {
    struct stat holder;
    if (stat(dir_.c_str(), &holder) != 0)
        return CannotExamine(dir_, errno);
    // In a sticky directory others may write, the link's owner may replace it.
    if (st.st_uid != 0 && OthersMayWrite(holder))
        return Quoted(entry) + " belongs to another account";
    if (++links_ > kMaxLinks)
        return CannotExamine(path_, ELOOP);
    char target[PATH_MAX];
    const ssize_t n = readlink(entry.c_str(), target, sizeof target);
    // A result that fills the whole buffer may have been cut short, so it is reported as too long.
    if (n < 0 || static_cast<size_t>(n) >= sizeof target)
        return CannotExamine(entry, n < 0 ? errno : ENAMETOOLONG);
    const std::string text(target, static_cast<size_t>(n));
    std::deque<std::string> more = Components(text);
    left_.insert(left_.begin(), more.begin(), more.end());
    if (text[0] == '/')
        dir_ = "/";
    return "";
}

// "/" is checked before anything else. "." keeps dir_ and ".." moves to its parent without a new
// check, because each directory on the way down to dir_ has already passed.
std::string Walk::Why() {
    struct stat st;
    if (stat("/", &st) != 0)
        return CannotExamine("/", errno);
    std::string why = WhyDirectoryFails("/", st);
    while (why.empty() && !left_.empty()) {
        const std::string name = left_.front();
        left_.pop_front();
        if (name == "." || name == "..") {
            dir_ = name == ".." ? Parent(dir_) : dir_; // checked on the way down
            continue;
        }
        const std::string entry = Join(dir_, name);
        if (lstat(entry.c_str(), &st) != 0)
            return CannotExamine(entry, errno);
        // A link is followed even as the last entry, so the file checks fall on its target; every
        // entry before the last must be a directory.
        if (S_ISLNK(st.st_mode))
            why = FollowLink(entry, st);
        else if (left_.empty())
            return WhyFileFails(entry, st);
        else if (!S_ISDIR(st.st_mode))
            return CannotExamine(entry, ENOTDIR);
        else if ((why = WhyDirectoryFails(entry, st)).empty())
            dir_ = entry;
    }
    // An empty queue without a reason means the walk stopped on a directory, as with "/" or
    // "/usr/..", which is not a file that may be run.
    return why.empty() ? Quoted(path_) + " is not a regular file" : why;
}

} // namespace

std::string WhyOthersCouldReplace(const std::string& path) {
    return Walk(path).Why();
}

std::string RootRunRefusal(const std::string& path) {
    if (geteuid() != 0)
        return "";
    const std::string why = WhyOthersCouldReplace(path);
    return why.empty() ? "" : "refused to run " + Quoted(path) + " as root: " + why;
}
