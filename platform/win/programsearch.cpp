/*
 * Resolves a program name to a file the caller may execute by trying directories in a fixed order:
 * the running program's own directory, the current directory, then each PATH entry. FindProgram
 * takes a name with a slash as a path, searches for any other name, and tries a trailing ".exe"
 * once more without it. SearchPathA is separate: it looks through PATH alone, accepts any regular
 * file whether executable or not, and copies the first match into the caller's buffer.
 */
#include "platform/win/programsearch.h"

#include "platform/win/lasterror.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// stat follows links, so a link to an executable regular file passes, while a directory, a missing
// entry or a file without execute permission fails.
bool IsProgramFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool IsPlainFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string CurrentDirectory() {
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

// The loop runs while start <= size, so a trailing colon still yields a final empty entry:
// "/bin::/usr/bin:" gives "/bin", ".", "/usr/bin", ".". An unset PATH gives no directories, but an
// empty one gives ".".
std::vector<std::string> PathDirectories() {
    std::vector<std::string> dirs;
    const char* path = std::getenv("PATH");
    if (!path)
        return dirs;
    std::string all = path;
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(':', start);
        if (end == std::string::npos)
            end = all.size();
        // An empty entry means the current directory, as on POSIX.
        dirs.push_back(end > start ? all.substr(start, end - start) : std::string("."));
        start = end + 1;
    }
    return dirs;
}

std::string SearchDirectories(const std::string& name) {
    // The first match wins, so a program beside the running one shadows any program of the same
    // name in the current directory or on PATH.
    std::vector<std::string> dirs{OwnProgramDirectory(), CurrentDirectory()};
    for (const std::string& dir : PathDirectories())
        dirs.push_back(dir);
    for (const std::string& dir : dirs) {
        std::string candidate = dir + "/" + name;
        if (IsProgramFile(candidate))
            return candidate;
    }
    return "";
}

bool EndsWithExe(const std::string& name) {
    // Requiring more than four characters keeps ".exe" alone from being cut to an empty name; the
    // comparison ignores case, so "Tool.EXE" is also retried as "Tool".
    return name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".exe") == 0;
}

std::string FindOnce(const std::string& name) {
    if (name.find('/') != std::string::npos)
        return IsProgramFile(name) ? name : "";
    return SearchDirectories(name);
}

} // namespace

std::string OwnProgramDirectory() {
    char buf[PATH_MAX];
    // readlink does not add a terminator, so n alone sets the length; on failure the current
    // directory stands in.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return CurrentDirectory();
    std::string exe(buf, static_cast<size_t>(n));
    size_t slash = exe.rfind('/');
    // A program directly under "/" has its slash at 0 and gets "/" rather than an empty string.
    return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

std::string FindProgram(const std::string& name) {
    if (name.empty())
        return "";
    std::string found = FindOnce(name);
    if (found.empty() && EndsWithExe(name))
        found = FindOnce(name.substr(0, name.size() - 4));
    return found;
}

unsigned long SearchPathA(const char*,
                          const char* fileName,
                          const char*,
                          unsigned long bufferLength,
                          char* buffer,
                          char** filePart) {
    for (const std::string& dir : PathDirectories()) {
        std::string candidate = dir + "/" + fileName;
        if (!IsPlainFile(candidate))
            continue;
        // When the buffer is too small nothing is copied and the size including the terminator is
        // returned; a success returns the length without it, so a result below bufferLength means
        // success. filePart points just past the last slash.
        if (candidate.size() + 1 > bufferLength)
            return static_cast<unsigned long>(candidate.size() + 1);
        std::memcpy(buffer, candidate.c_str(), candidate.size() + 1);
        if (filePart)
            *filePart = buffer + candidate.rfind('/') + 1;
        return static_cast<unsigned long>(candidate.size());
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
}
