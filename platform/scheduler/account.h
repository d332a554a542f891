#pragma once
// Whose crontab runs a work item, and whether the caller may manage it.

#include "platform/scheduler/comtypes.h"

#include <string>
#include <sys/types.h>

constexpr DWORD ERROR_NONE_MAPPED = 1332;

struct CronAccount {
    std::string user;
    uid_t uid = 0;
};

// An account of the password database by its name.
struct AccountEntry {
    std::string user;
    uid_t uid = 0;
    gid_t gid = 0;
    std::string home;
};
bool FindAccount(const std::string& name, AccountEntry* found);

// The empty account is the Local System account: root. A caller may manage
// only its own crontab unless it is root. An unknown account gives the
// platform's "no mapping between account names and security IDs".
HRESULT ResolveAccount(const std::string& account, uid_t caller, CronAccount* resolved);

// The caller's own account, for a work item given no account information.
HRESULT CallerAccount(uid_t caller, CronAccount* resolved);
