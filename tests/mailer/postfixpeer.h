#pragma once
// The real postfix of the tests (postfix_peer.py): a private instance on a
// free loopback port, with its own configuration, queue and mailbox in a
// temporary folder, none of the system's. It takes mail for any address and
// delivers it into one Maildir; it stops, with every process it started,
// when the object goes.

#include "peerprocess.h"
#include "tempdir.h"

#include <chrono>
#include <memory>
#include <string>

class PostfixPeer {
  public:
    PostfixPeer();
    int Port() const { return port_; }
    // The next message delivered, the trace headers postfix added included,
    // with the CR LF line ends it travelled with; false when none came
    // within limit. Messages are taken one at a time.
    bool NextMessage(std::string* data, std::chrono::milliseconds limit = std::chrono::seconds(20));
    // postfix's own log, for a failure's message.
    std::string Log() const;

  private:
    TempDir output_{"kv-postfixpeer-"};
    TempDir root_{"kv-postfix-"};
    std::unique_ptr<PeerProcess> process_;
    int port_ = 0;
};
