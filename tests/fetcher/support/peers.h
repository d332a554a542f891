#pragma once
// Real servers on loopback for the fetcher's tests, each on a free port in a
// private folder, stopped when the object goes.

#include "files.h"
#include "loopback.h"
#include "peerprocess.h"
#include "tempdir.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Names in a folder, sorted, without "." and "..".
std::vector<std::string> ListFolder(const std::string& path);
// A file of the tests' own folder.
std::string TestSource(const std::string& relative);

// A peer built from a config template and a program started on it.
class Peer {
  public:
    int Port() const { return port; }
    const std::string& Folder() const { return dir.Path(); }

  protected:
    // Starts the peer's program, its output going to the peer's folder.
    PeerProcess& Start(const std::vector<std::string>& argv, const std::string& outputName);
    // Waits until something accepts on the port.
    void AwaitPort();
    // Waits for the port the program prints on its first line. No probe
    // connection here: a scripted peer numbers its connections.
    void ReadPortFrom(const PeerProcess& process);
    void WriteTemplate(const std::string& source,
                       const std::string& target,
                       const std::map<std::string, std::string>& values);

    TempDir dir;
    int port = 0;
    std::vector<std::unique_ptr<PeerProcess>> processes;

  public:
    Peer() = default;
    virtual ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;
};

// nginx serving root; Basic authentication users go into its password file.
class NginxPeer : public Peer {
  public:
    explicit NginxPeer(const std::string& root, const std::string& htpasswd = "");
};

class TinyproxyPeer : public Peer {
  public:
    TinyproxyPeer();
};

// pyftpdlib with the user and anonymous access on root.
class FtpPeer : public Peer {
  public:
    FtpPeer(const std::string& root, const std::string& user, const std::string& password);
    // The commands received so far, one a line.
    std::string Commands() const { return ReadWholeFile(dir.File("commands.log")); }
};

// One answer of a scripted peer: chunks sent pause seconds apart, then the
// connection is held open for hold seconds and closed, or reset.
struct ScriptedAnswer {
    std::vector<std::string> chunks;
    double hold = 0;
    double pause = 0.05;
    bool reset = false;
};

// A scripted FTP server of peers/ftp_script.py: misbehaves the way mode names.
class ScriptedFtpPeer : public Peer {
  public:
    explicit ScriptedFtpPeer(const std::string& mode);
};

// The scripted HTTP server of peers/http_script.py: connection n gets answer
// n, the last answer again once they run out.
class ScriptedPeer : public Peer {
  public:
    explicit ScriptedPeer(const std::vector<ScriptedAnswer>& answers);
    // The request head of connection n (from 0).
    std::string Request(int n) const;
};
