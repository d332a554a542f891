/*
 * Runs a peer program as a child process whose stdout and stderr both go to one file, optionally
 * with stdin fed by a pipe that the parent holds. ReadPort reads a port from the first line of
 * that file, and AwaitPeerPort throws unless the port accepts in time. Stop, also run by the
 * destructor, ends the child gently first.
 */
#include "peerprocess.h"

#include "files.h"
#include "loopback.h"
#include "waituntil.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Polls for the end of pid until limit; true when it ended.
bool Reaped(pid_t pid, std::chrono::milliseconds limit) {
    return WaitUntil([pid] { return waitpid(pid, nullptr, WNOHANG) == pid; },
                     limit,
                     std::chrono::milliseconds(2));
}

} // namespace

PeerProcess::PeerProcess(const std::vector<std::string>& argv,
                         const std::string& outputFile,
                         bool holdInput)
    : output_(outputFile) {
    // Everything the child uses is made before the fork.
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    int in[2] = {-1, -1};
    // The read end becomes stdin through dup2, which clears close-on-exec on the copy, so only
    // descriptors 0 to 2 reach the peer.
    if (holdInput && pipe2(in, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe for " + argv.at(0));
    int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // The peer gets SIGTERM when the forking thread ends; the getppid check covers a parent
        // that ended before prctl took effect.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        if (in[0] >= 0)
            dup2(in[0], 0);
        dup2(out, 1);
        dup2(out, 2);
        execv(args[0], args.data());
        _exit(127);
    }
    close(out);
    if (in[0] >= 0)
        close(in[0]);
    // Closing this write end later gives the peer end of file on its stdin.
    input_ = in[1];
}

PeerProcess::~PeerProcess() {
    Stop();
}

int PeerProcess::ReadPort(std::chrono::milliseconds limit) const {
    std::string text;
    if (!WaitUntil([&] { return (text = ReadWholeFile(output_)).find('\n') != std::string::npos; },
                   limit))
        throw std::runtime_error("peer printed no port: " + text);
    // atoi reads the leading digits, so "40123\nready" gives 40123.
    return std::atoi(text.c_str());
}

void PeerProcess::Stop() {
    const bool held = input_ >= 0;
    if (held)
        close(input_);
    input_ = -1;
    if (pid_ <= 0)
        return;
    // With held input, closing it asks the peer to end, and it gets 1 s; otherwise SIGTERM follows
    // at once, then SIGKILL after 5 s.
    if (!held || !Reaped(pid_, std::chrono::seconds(1))) {
        kill(pid_, SIGTERM);
        if (!Reaped(pid_, std::chrono::seconds(5))) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // Resetting pid_ makes a second Stop, such as the destructor's after an explicit call, do
    // nothing.
    pid_ = -1;
}

void AwaitPeerPort(int port, std::chrono::milliseconds limit) {
    if (!AwaitLoopbackPort(port, limit))
        throw std::runtime_error("peer did not start on port " + std::to_string(port));
}
