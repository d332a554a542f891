#pragma once
// A peer program for a test (a real server or a scripted one), started in
// the background with its output going to a file, and stopped when the
// object goes. A test that crashes takes its peers with it.

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

class PeerProcess {
  public:
    // holdInput keeps a pipe on the peer's standard input: such a peer ends
    // by itself once the input closes.
    PeerProcess(const std::vector<std::string>& argv,
                const std::string& outputFile,
                bool holdInput = false);
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // The number the peer prints on its first line; throws once limit has
    // passed without a line.
    int ReadPort(std::chrono::milliseconds limit) const;
    // Closes the input and waits a moment for the peer to end by itself;
    // then SIGTERM, and SIGKILL for a peer that ignores it.
    void Stop();

  private:
    std::string output_;
    pid_t pid_ = -1;
    int input_ = -1;
};

// Waits until something accepts on the port; throws once limit has passed.
void AwaitPeerPort(int port, std::chrono::milliseconds limit);
