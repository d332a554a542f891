/*
 * Starts smtp_peer.py as a child with the spool folder and one account, and takes its port from
 * the first line the child prints. Message and MessageCount read back what the child stores in the
 * spool as numbered .env and .eml files, counting from 1. The destructor closes the child's input,
 * which the script takes as the signal to stop. It then waits about a second before killing the
 * child.
 */
#include "smtppeer.h"

#include "corvixrun.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

SmtpPeer::SmtpPeer(const std::string& spool, const std::string& user, const std::string& secret)
    : spool_(spool) {
    std::string script = std::string(KV_SOURCE_DIR) + "/tests/mailer/smtp_peer.py";
    std::vector<std::string> args{"/usr/bin/python3", script, spool, user, secret};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int in[2], out[2];
    // O_CLOEXEC keeps the pipe ends out of the script after exec; the copies made by dup2 onto 0
    // and 1 do not carry the flag, so they survive.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    char line[32] = {};
    FILE* reader = ::fdopen(out[0], "r");
    if (std::fgets(line, sizeof line, reader) == nullptr)
        throw std::runtime_error("SMTP peer did not start");
    std::fclose(reader);
    // atoi gives 0 for a line that does not start with digits.
    port_ = std::atoi(line);
}

SmtpPeer::~SmtpPeer() {
    ::close(input_); // the peer stops when its input closes
    int status;
    // 50 checks 20 ms apart give the child about one second to exit on its own.
    for (int i = 0; i < 50; ++i) {
        if (::waitpid(pid_, &status, WNOHANG) == pid_)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
}

bool SmtpPeer::Message(int n, ReceivedMail* mail) const {
    std::string base = spool_ + "/" + std::to_string(n);
    // The envelope file appears last, once the data is complete.
    for (int i = 0; i < 100 && !std::filesystem::exists(base + ".env"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!std::filesystem::exists(base + ".env"))
        return false;
    std::istringstream env(ReadWholeFile(base + ".env"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(env, line);)
        lines.push_back(line);
    *mail = ReceivedMail{};
    // The envelope holds the sender on its first line, the recipients on the middle lines and the
    // login on the last. With two lines, Recipients stays empty and Login takes the second line.
    mail->From = lines.empty() ? "" : lines.front();
    if (lines.size() >= 2) {
        mail->Recipients.assign(lines.begin() + 1, lines.end() - 1);
        mail->Login = lines.back();
    }
    mail->Data = ReadWholeFile(base + ".eml");
    return true;
}

int SmtpPeer::MessageCount() const {
    int n = 0;
    // Counting stops at the first missing number, so only consecutive envelopes from 1 are
    // counted.
    while (std::filesystem::exists(spool_ + "/" + std::to_string(n + 1) + ".env"))
        ++n;
    return n;
}
