#pragma once
// The real SMTP server of the tests (smtp_peer.py on Debian's aiosmtpd),
// started on a free loopback port with one account; the mail sender's tests
// and the console's mail tests both use it.

#include "peerprocess.h"
#include "tempdir.h"

#include <memory>
#include <string>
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
    int Port() const { return port_; }
    // The n-th message (from 1), waiting briefly for it; false when none came.
    bool Message(int n, ReceivedMail* mail) const;
    int MessageCount() const;

  private:
    std::string spool_;
    TempDir output_{"kv-smtppeer-"};
    std::unique_ptr<PeerProcess> process_;
    int port_ = 0;
};
