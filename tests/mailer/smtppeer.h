#pragma once
// The real SMTP server of the tests (smtp_peer.py on Debian's aiosmtpd),
// started on a free loopback port with one account.

#include <string>
#include <sys/types.h>
#include <vector>

struct ReceivedMail {
    std::string From;
    std::vector<std::string> Recipients;
    std::string Login; // empty when the session did not authenticate
    std::string Data;  // as received, dot-unstuffed
};

class SmtpPeer {
  public:
    SmtpPeer(const std::string& spool, const std::string& user, const std::string& secret);
    ~SmtpPeer();
    int Port() const { return port_; }
    // The n-th message (from 1), waiting briefly for it; false when none came.
    bool Message(int n, ReceivedMail* mail) const;
    int MessageCount() const;

  private:
    std::string spool_;
    pid_t pid_ = -1;
    int input_ = -1;
    int port_ = 0;
};
