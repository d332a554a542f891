#pragma once
// System accounts that a test makes for itself and removes again: no login,
// a home that need not exist. useradd and userdel are tried again for a few
// seconds while another test holds the lock of the account files.

#include <string>
#include <sys/types.h>

bool AddThrowAwayAccount(const std::string& name, const std::string& home);
// Removes the account and any crontab it was given.
void RemoveThrowAwayAccount(const std::string& name);

// An account of a name of its own (prefix and the process id), made for as
// long as the object lives.
class ThrowAwayAccount {
  public:
    explicit ThrowAwayAccount(const std::string& prefix, const std::string& home = "/nonexistent");
    ~ThrowAwayAccount();
    ThrowAwayAccount(const ThrowAwayAccount&) = delete;
    ThrowAwayAccount& operator=(const ThrowAwayAccount&) = delete;

    bool Made() const { return made_; }
    const std::string& Name() const { return name_; }
    uid_t Uid() const { return uid_; }
    gid_t Gid() const { return gid_; }

  private:
    std::string name_;
    bool made_ = false;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
};
