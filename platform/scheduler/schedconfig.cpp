/*
 * Holds one configuration for the whole process, built from the defaults on first use. Setting it
 * replaces every field at once, and scheduler objects created afterwards read the new values.
 */
#include "platform/scheduler/schedconfig.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace {

std::string RunningProgramDir() {
    char path[PATH_MAX];
    // readlink does not add a terminator, so one byte is kept spare and the length n bounds the
    // string. On failure the current folder "." is used.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    std::string exe(path, static_cast<size_t>(n));
    return exe.substr(0, exe.rfind('/'));
}

SchedulerConfig& Current() {
    // As a function-local static, the configuration is built once, on the first call, and reused
    // after that.
    static SchedulerConfig config = DefaultSchedulerConfig();
    return config;
}

} // namespace

SchedulerConfig DefaultSchedulerConfig() {
    SchedulerConfig config;
    config.callerUid = geteuid();
    const char* home = std::getenv("HOME");
    if (config.callerUid == 0 || home == nullptr)
        config.folder = "/var/lib/korvane/tasks";
    else
        config.folder = std::string(home) + "/.korvane/tasks";
    config.runnerProgram = RunningProgramDir() + "/taskrun";
    return config;
}

const SchedulerConfig& CurrentSchedulerConfig() {
    return Current();
}

void SetSchedulerConfig(const SchedulerConfig& config) {
    Current() = config;
}
