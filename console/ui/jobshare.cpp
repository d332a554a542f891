/*
 * Hands root's job files to a scheduled account. ShareJobFilesAsScheduled reads the account from
 * the work item and passes it, or an empty name, to ShareJobFiles, which shares each of the three
 * files that exists.
 */
#include "console/ui/jobshare.h"

#include "console/settings/programfiles.h"
#include "platform/scheduler/account.h"
#include "platform/scheduler/accountreach.h"
#include "platform/scheduler/workitemfile.h"

#include <unistd.h>

namespace {

const char* const kJobFiles[] = {JobBatchName, ScriptDataName, HandledProductsFileName};

} // namespace

void ShareJobFiles(const std::string& dir, const std::string& user) {
    if (geteuid() != 0)
        return;
    for (const char* name : kJobFiles)
        if (access((dir + "/" + name).c_str(), F_OK) == 0)
            ShareForReading(dir + "/" + name, user);
}

void ShareJobFilesAsScheduled(const std::string& dir, const std::string& workItemFile) {
    std::string account;
    AccountEntry entry;
    // A work item without an account, an account that cannot be found, or one with uid 0 clears
    // the name, so root alone keeps the files.
    if (!ReadWorkItemAccount(workItemFile, &account) || !FindAccount(account, &entry) ||
        entry.uid == 0)
        account.clear();
    ShareJobFiles(dir, account);
}
