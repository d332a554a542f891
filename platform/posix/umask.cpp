/*
 * Gets the umask by reading the Umask line of /proc/self/status, and only when no such line is
 * read does it set the mask to zero and then straight back.
 */
#include "platform/posix/umask.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

bool UmaskFromStatus(mode_t* mask) {
    FILE* status = std::fopen("/proc/self/status", "re");
    if (status == nullptr)
        return false;
    char line[256];
    unsigned value = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status) != nullptr)
        found = std::sscanf(line, "Umask: %o", &value) == 1;
    std::fclose(status);
    *mask = static_cast<mode_t>(value & 0777);
    return found;
}

} // namespace

mode_t CurrentUmask() {
    mode_t mask = 0;
    if (UmaskFromStatus(&mask))
        return mask;
    // umask returns the mask it replaces, and the next call puts that mask back.
    mask = umask(0);
    umask(mask);
    return mask;
}
