/*
 * Runs a private postfix through postfix_peer.py and hands back the messages it delivers into a
 * Maildir under root_. The constructor starts the script, reads the port it reports and throws
 * with the script's output when none comes within 40 seconds. NextMessage polls the Maildir's new
 * folder every 20 ms, returns the file with the smallest name with CR LF line ends restored, and
 * moves that file to cur so the next call does not see it again. Log reads postfix's log from the
 * same root.
 */
#include "postfixpeer.h"

#include "files.h"
#include "waituntil.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <stdexcept>
#include <vector>

namespace {

// Names starting with '.' are skipped, which drops "." and "..". A folder that cannot be opened
// gives an empty list, so the wait simply goes on.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (e->d_name[0] != '.')
                names.push_back(e->d_name);
        ::closedir(d);
    }
    return names;
}

// Maildir keeps line feeds alone; on the wire each line ended in CR LF.
std::string WithCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    for (size_t i = 0; i < text.size(); ++i) {
        // A line feed already preceded by CR is left alone: "a\nb" becomes "a\r\nb", while
        // "a\r\nb" stays as it is.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

} // namespace

PostfixPeer::PostfixPeer() {
    const std::string script = std::string(KV_SOURCE_DIR) + "/tests/mailer/postfix_peer.py";
    // The peer stops postfix when its input closes.
    process_ = std::make_unique<PeerProcess>(
        std::vector<std::string>{"/usr/bin/python3", script, root_.Path()},
        output_.File("peer.out"),
        true);
    port_ = process_->ReadPort(std::chrono::seconds(40));
    // A port of zero or less means the script reported none in time.
    if (port_ <= 0)
        throw std::runtime_error("postfix did not start: " +
                                 ReadWholeFile(output_.File("peer.out")));
}

bool PostfixPeer::NextMessage(std::string* data, std::chrono::milliseconds limit) {
    const std::string box = root_.File("mail/box");
    std::vector<std::string> names;
    if (!WaitUntil([&] { return !(names = Entries(box + "/new")).empty(); },
                   limit,
                   std::chrono::milliseconds(20)))
        return false;
    // Taking the smallest name by string order gives one message per call.
    std::string name = *std::min_element(names.begin(), names.end());
    *data = WithCrLf(ReadWholeFile(box + "/new/" + name));
    // Moving the file from new to cur is what keeps the next call from returning the same message.
    std::rename((box + "/new/" + name).c_str(), (box + "/cur/" + name).c_str());
    return true;
}

std::string PostfixPeer::Log() const {
    return ReadWholeFile(root_.File("maillog"));
}
