/*
 * Looks up password-database entries by name or uid through getpwnam_r and getpwuid_r, and decides
 * from them which crontab account a caller gets. ResolveAccount maps the empty name to uid 0 and
 * looks up that uid's name, and it refuses a non-root caller another account. CallerAccount only
 * looks up the caller's own name.
 */
#include "platform/scheduler/account.h"

#include <pwd.h>
#include <vector>

bool FindAccount(const std::string& name, AccountEntry* found) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* p = nullptr;
    // Only p is checked: it stays null both when no entry exists and when the lookup fails.
    getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &p);
    if (p == nullptr)
        return false;
    *found = AccountEntry{p->pw_name, p->pw_uid, p->pw_gid, p->pw_dir};
    return true;
}

namespace {

bool LookUp(const std::string& name, uid_t* uid, std::string* canonical) {
    AccountEntry entry;
    if (!FindAccount(name, &entry))
        return false;
    *uid = entry.uid;
    *canonical = entry.user;
    return true;
}

bool LookUpUid(uid_t uid, std::string* name) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found);
    if (found == nullptr)
        return false;
    *name = found->pw_name;
    return true;
}

} // namespace

HRESULT ResolveAccount(const std::string& account, uid_t caller, CronAccount* resolved) {
    CronAccount found;
    if (account.empty()) {
        found.uid = 0;
        if (!LookUpUid(0, &found.user))
            return HRESULT_FROM_WIN32(ERROR_NONE_MAPPED);
    } else if (!LookUp(account, &found.uid, &found.user)) {
        return HRESULT_FROM_WIN32(ERROR_NONE_MAPPED);
    }
    // For example, caller 1000 asking for the account of uid 1001 gets E_ACCESSDENIED, while
    // caller 0 may resolve any account.
    if (caller != 0 && caller != found.uid)
        return E_ACCESSDENIED;
    *resolved = found;
    return S_OK;
}

HRESULT CallerAccount(uid_t caller, CronAccount* resolved) {
    CronAccount found;
    found.uid = caller;
    if (!LookUpUid(caller, &found.user))
        return HRESULT_FROM_WIN32(ERROR_NONE_MAPPED);
    *resolved = found;
    return S_OK;
}
