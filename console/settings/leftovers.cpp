/*
 * Finds and deletes temporary files that a killed writer left beside its target. A file counts as
 * left over only when its name matches the writer's pattern, it is a regular file, and an
 * exclusive non-blocking flock on it succeeds.
 */
#include "console/settings/leftovers.h"

#include <cctype>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kUniqueLength = 6;

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// For base "kv.txt", "kv.txt.a1B2c3" matches: length 6 + 1 + 6, a dot after the base, then six
// letters or digits.
bool IsTemporaryOf(const std::string& entry, const std::string& base) {
    if (entry.size() != base.size() + 1 + kUniqueLength ||
        entry.compare(0, base.size(), base) != 0 || entry[base.size()] != '.')
        return false;
    for (std::size_t i = base.size() + 1; i < entry.size(); ++i) {
        if (!std::isalnum(static_cast<unsigned char>(entry[i])))
            return false;
    }
    return true;
}

} // namespace

bool RemoveUnheldFile(const char* path) {
    struct stat before {};
    if (lstat(path, &before) != 0 || !S_ISREG(before.st_mode))
        return false;
    // O_NOFOLLOW refuses a link that was swapped in after lstat, and O_NONBLOCK keeps the open
    // from waiting.
    int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat held {
    }, now{};
    // Checked again once locked: the name may have gone to another file.
    bool removed = flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 &&
                   SameFile(before, held) && lstat(path, &now) == 0 && SameFile(now, held) &&
                   unlink(path) == 0;
    close(fd);
    return removed;
}

void RemoveLeftoverTemporaries(const std::string& target) {
    std::size_t slash = target.rfind('/');
    // dir keeps its trailing slash so that dir + name forms the path; for a bare "kv.txt" dir is
    // empty and the current directory is scanned.
    std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr)
        return;
    while (struct dirent* e = readdir(d)) {
        if (IsTemporaryOf(e->d_name, base))
            RemoveUnheldFile((dir + e->d_name).c_str());
    }
    closedir(d);
}
