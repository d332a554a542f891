#include "platform/scheduler/crontab.h"

#include "platform/scheduler/spawn.h"
#include "platform/win/lasterror.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

const char kMarker[] = "# Korvane work item: ";

std::string Marker(const std::string& workItemFile) {
    return kMarker + workItemFile;
}

HRESULT FromErrno(int err) {
    return HRESULT_FROM_WIN32(ErrorFromErrno(err));
}

// The crontab's text and whether it exists at all, so that removing the
// last entry can leave an account with no crontab, as it was before.
struct Crontab {
    std::string text;
    bool exists = false;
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
    std::string temporary = path + ".new";
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return FromErrno(errno);
    bool ok = write(fd, tab.text.data(), tab.text.size()) == static_cast<ssize_t>(tab.text.size());
    ok = close(fd) == 0 && ok && rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok)
        unlink(temporary.c_str());
    return ok ? S_OK : E_FAIL;
}

std::vector<std::string> CrontabArgs(const SchedulerConfig& config, const std::string& user) {
    // Only root may name another user; for oneself "-u" is left out.
    if (geteuid() == 0)
        return {config.crontabProgram, "-u", user};
    return {config.crontabProgram};
}

HRESULT ReadThroughProgram(const SchedulerConfig& config, const std::string& user, Crontab* tab) {
    std::vector<std::string> args = CrontabArgs(config, user);
    args.push_back("-l");
    SpawnResult r = RunProgram(args, "");
    if (r.error != 0)
        return FromErrno(r.error);
    if (r.exitStatus == 0) {
        tab->text = r.output;
        tab->exists = true;
        return S_OK;
    }
    // Anything but "no crontab" must stop the edit: installing after a
    // failed read would wipe the account's own entries.
    return r.errors.find("no crontab for") != std::string::npos ? S_OK : E_ACCESSDENIED;
}

HRESULT
WriteThroughProgram(const SchedulerConfig& config, const std::string& user, const Crontab& tab) {
    std::vector<std::string> args = CrontabArgs(config, user);
    args.push_back(tab.exists ? "-" : "-r");
    SpawnResult r = RunProgram(args, tab.exists ? tab.text : "");
    if (r.error != 0)
        return FromErrno(r.error);
    return r.exitStatus == 0 ? S_OK : E_ACCESSDENIED;
}

bool HasOtherLines(const std::string& text) {
    return text.find_first_not_of(" \t\n") != std::string::npos;
}

} // namespace

std::string CrontabWithout(const std::string& crontab, const std::string& workItemFile) {
    std::istringstream in(crontab);
    std::string kept, line;
    const std::string marker = Marker(workItemFile);
    while (std::getline(in, line)) {
        if (line == marker) {
            std::getline(in, line); // the entry that follows its marker
            continue;
        }
        kept += line + "\n";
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
    const bool spool = !config.spoolDir.empty();
    const std::string spoolFile = config.spoolDir + "/" + user;
    Crontab tab;
    HRESULT hr = spool ? ReadSpool(spoolFile, &tab) : ReadThroughProgram(config, user, &tab);
    if (FAILED(hr))
        return hr;
    if (!tab.exists && line.empty())
        return S_OK;
    std::string edited = CrontabWith(tab.text, workItemFile, line);
    if (edited == tab.text)
        return S_OK;
    tab.text = edited;
    tab.exists = HasOtherLines(edited);
    return spool ? WriteSpool(spoolFile, tab) : WriteThroughProgram(config, user, tab);
}
