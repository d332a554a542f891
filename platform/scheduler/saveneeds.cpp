/*
 * Checks, before a work item is saved, that everything its cron entry will need is in place,
 * stopping at the first need that is not met. The order is fixed: a batch file's interpreter from
 * COMSPEC, the runner being executable, the crontab program when there is no spool, then a
 * writable folder. Only for items cron runs as root does it also check that no other account could
 * replace any of these files. Each failure returns an HRESULT and notes a sentence naming the
 * cause, which a caller reads back through LastSchedulerFailure.
 */
#include "platform/scheduler/saveneeds.h"

#include "platform/scheduler/failure.h"
#include "platform/scheduler/workitem.h"
#include "platform/win/environment.h"
#include "platform/win/lasterror.h"
#include "platform/win/programsearch.h"
#include "platform/win/rootrun.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <strings.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The ".bat" suffix is matched without regard to case, so "RUN.BAT" counts but "a.bat.txt" does
// not; a name shorter than four characters never counts.
bool IsBatchFile(const std::string& application) {
    return application.size() >= 4 &&
           strcasecmp(application.c_str() + application.size() - 4, ".bat") == 0;
}

HRESULT Noted(HRESULT hr, const std::string& text) {
    NoteSchedulerFailure(text);
    return hr;
}

// The errno of access() as a failure, with the words that name the need.
HRESULT Unmet(const std::string& what, int err) {
    return Noted(HRESULT_FROM_WIN32(ErrorFromErrno(err)), what + ": " + std::strerror(err) + ".");
}

// The folder, or the nearest folder above it that exists, since the save
// makes the missing ones.
HRESULT CheckFolder(const std::string& folder) {
    std::string existing = folder;
    // Climbs one level while a folder is missing. For example, with "/home/a/.korvane/tasks"
    // missing and "/home/a" present, the check falls on "/home/a/.korvane", then on "/home/a". The
    // max with 1 keeps "/" when the last slash is the first character, and the size test ends the
    // climb there.
    while (access(existing.c_str(), F_OK) != 0 && errno == ENOENT && existing.size() > 1)
        existing = existing.substr(0, std::max<size_t>(existing.rfind('/'), 1));
    if (access(existing.c_str(), W_OK | X_OK) == 0)
        return S_OK;
    // errno is taken before the message is built, since building the strings may change it.
    const int err = errno;
    return Unmet("The folder of the work items \"" + folder + "\" cannot be written", err);
}

// Whoever could replace what root's cron job starts would run as root. A
// program that is not there yet is checked when the job runs.
HRESULT CheckRootsFiles(const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [what, path] : files) {
        // An empty path, such as the interpreter of a program that is not a batch file, and a file
        // that does not exist yet are both skipped.
        if (path.empty() || access(path.c_str(), F_OK) != 0)
            continue;
        const std::string why = WhyOthersCouldReplace(path);
        // The first replaceable file ends the check, in the order runner, interpreter, program.
        if (!why.empty())
            return Noted(E_ACCESSDENIED,
                         what + " \"" + path + "\" could be replaced by another account: " + why +
                             ".");
    }
    return S_OK;
}

} // namespace

HRESULT InterpreterFor(const std::string& application, std::string* interpreter) {
    // The interpreter is cleared first, so any program that is not a batch file leaves it empty.
    interpreter->clear();
    if (!IsBatchFile(application))
        return S_OK;
    std::optional<std::string> comspec = FindEnvironmentVariable("COMSPEC");
    if (!comspec || comspec->empty())
        return Noted(HRESULT_FROM_WIN32(ERROR_ENVVAR_NOT_FOUND),
                     "COMSPEC is not set: the job's batch file has no command interpreter.");
    // Cron starts the runner elsewhere: a bare name is found now.
    *interpreter = comspec->front() == '/' ? *comspec : FindProgram(*comspec);
    if (interpreter->empty())
        return Noted(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND),
                     "The command interpreter \"" + *comspec +
                         "\" that COMSPEC names cannot be found.");
    // The interpreter is kept with the work item, so a path that spans lines is refused here.
    if (!IsOneLineText(*interpreter))
        return Noted(E_INVALIDARG, "The command interpreter that COMSPEC names is not one line.");
    return S_OK;
}

HRESULT
CheckSaveNeeds(const SchedulerConfig& config, const std::string& application, bool runsAsRoot) {
    std::string interpreter;
    HRESULT hr = InterpreterFor(application, &interpreter);
    if (FAILED(hr))
        return hr;
    if (access(config.runnerProgram.c_str(), X_OK) != 0) {
        const int err = errno;
        return Unmet(
            "\"" + config.runnerProgram + "\", which cron starts for the job, cannot be run", err);
    }
    // With a spool folder the crontab files are written directly, so the crontab program is needed
    // only without one.
    if (config.spoolDir.empty() && access(config.crontabProgram.c_str(), X_OK) != 0) {
        const int err = errno;
        return Unmet("\"" + config.crontabProgram + "\" cannot be run", err);
    }
    hr = CheckFolder(config.folder);
    // Returns here with the folder result, or S_OK for items that do not run as root; the root
    // checks come only after every other need is met.
    if (FAILED(hr) || !runsAsRoot)
        return hr;
    return CheckRootsFiles({{"The runner that cron starts", config.runnerProgram},
                            {"The command interpreter", interpreter},
                            {"The program", application}});
}
