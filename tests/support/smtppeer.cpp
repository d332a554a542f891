/*
 * Runs the SMTP peer script with the spool directory and the one account, and takes the port from
 * its first line. It then reads what the peer received from the spool, where message n is the file
 * pair n.env (envelope) and n.eml (data).
 */
#include "smtppeer.h"

#include "files.h"
#include "waituntil.h"

#include <chrono>
#include <sstream>

SmtpPeer::SmtpPeer(const std::string& spool, const std::string& user, const std::string& secret)
    : spool_(spool) {
    const std::string script = std::string(KV_SOURCE_DIR) + "/tests/support/smtp_peer.py";
    // The peer stops when its input closes.
    process_ = std::make_unique<PeerProcess>(
        std::vector<std::string>{"/usr/bin/python3", script, spool, user, secret},
        output_.File("peer.out"),
        true);
    // ReadPort throws when no line comes within 20 seconds, so a peer that cannot start makes the
    // constructor throw.
    port_ = process_->ReadPort(std::chrono::seconds(20));
}

bool SmtpPeer::Message(int n, ReceivedMail* mail) const {
    std::string base = spool_ + "/" + std::to_string(n);
    // The envelope file appears last, once the data is complete.
    if (!WaitUntil([&] { return FileExists(base + ".env"); }, std::chrono::seconds(2)))
        return false;
    std::istringstream env(ReadWholeFile(base + ".env"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(env, line);)
        lines.push_back(line);
    *mail = ReceivedMail{};
    mail->From = lines.empty() ? "" : lines.front();
    if (lines.size() >= 2) {
        // The first line is the sender, the last is the login, and those between are the
        // recipients: lines a, b, c, u give From a, Recipients b and c, Login u.
        mail->Recipients.assign(lines.begin() + 1, lines.end() - 1);
        mail->Login = lines.back();
    }
    mail->Data = ReadWholeFile(base + ".eml");
    return true;
}

int SmtpPeer::MessageCount() const {
    int n = 0;
    // Counts up from 1 and stops at the first number with no envelope, without waiting.
    while (FileExists(spool_ + "/" + std::to_string(n + 1) + ".env"))
        ++n;
    return n;
}
