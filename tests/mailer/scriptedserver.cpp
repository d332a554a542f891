/*
 * Serves one SMTP connection on a thread of its own. The thread accepts one client, splits what it
 * sends into CR LF lines, records each line in lines_ and answers it from the script's rules or
 * from built-in defaults. The destructor sets stop_, which every loop checks, and each wait lasts
 * at most 100 ms, so the thread ends soon after. Transcript joins the thread before returning
 * lines_, so the lines are read only after the connection has ended.
 */
#include "scriptedserver.h"

#include "loopback.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace {

bool SendAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL keeps a closed client from raising SIGPIPE. A failed or zero-length send
        // returns false, and that also ends the flood, endless-line and trickle loops in Answer.
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// Waits up to 100 ms for the fd; true when readable.
bool Readable(int fd) {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, 100) > 0;
}

} // namespace

ScriptedServer::ScriptedServer(Script script) : script_(std::move(script)) {
    listener_ = ListenOnLoopback(4, &port_);
    if (listener_ < 0)
        throw std::runtime_error("scripted server cannot listen");
    thread_ = std::thread(&ScriptedServer::Serve, this);
}

ScriptedServer::~ScriptedServer() {
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    ::close(listener_);
}

std::vector<std::string> ScriptedServer::Transcript() {
    if (thread_.joinable())
        thread_.join();
    return lines_;
}

bool ScriptedServer::SawLine(const std::string& line) {
    std::vector<std::string> all = Transcript();
    return std::find(all.begin(), all.end(), line) != all.end();
}

// The first rule whose Prefix begins the line wins, so the order of rules matters, and an empty
// Prefix matches every line.
const ScriptRule* ScriptedServer::Match(const std::string& line) const {
    for (const ScriptRule& rule : script_.Rules)
        if (line.compare(0, rule.Prefix.size(), rule.Prefix) == 0)
            return &rule;
    return nullptr;
}

void ScriptedServer::Answer(int client, const std::string& line, bool* open) {
    // Between an accepted DATA and the lone "." the message lines are recorded but not answered.
    if (inData_ && line != ".")
        return;
    const ScriptRule* rule = Match(line);
    // These are the defaults when no rule matches. The "." ending the data gets 250 queued, DATA
    // gets 354, QUIT gets 221 and closes, and every other line gets 250 ok.
    ScriptRule fallback{"", "250 ok\r\n"};
    if (inData_)
        fallback.Reply = "250 queued\r\n";
    else if (line == "DATA")
        fallback.Reply = "354 go ahead\r\n";
    else if (line == "QUIT")
        fallback = ScriptRule{"", "221 bye\r\n", ScriptRule::kClose};
    if (rule == nullptr)
        rule = &fallback;
    // Data mode starts only after a DATA answered with a 3xx reply, so a scripted refusal of DATA
    // keeps the server in command mode. The one line answered in data mode, the ".", ends it.
    inData_ = !inData_ ? (line == "DATA" && rule->Reply.compare(0, 1, "3") == 0) : false;
    SendAll(client, rule->Reply);
    if (rule->Then == ScriptRule::kClose)
        *open = false;
    // The flood and endless-line loops write until a send fails or the destructor sets stop_,
    // pausing DelayMs between writes.
    while (rule->Then == ScriptRule::kFlood && !stop_ && SendAll(client, "250-more\r\n"))
        ::usleep(useconds_t(rule->DelayMs) * 1000);
    while (rule->Then == ScriptRule::kEndlessLine && !stop_ &&
           SendAll(client, std::string(1000, 'x')))
        ::usleep(useconds_t(rule->DelayMs) * 1000);
    // Trickling sends one byte every 100 ms and reads away whatever the client sends meanwhile. It
    // ends when a send fails or stop_ is set.
    while (rule->Then == ScriptRule::kTrickle && !stop_ && SendAll(client, "x")) {
        ::usleep(100000);
        if (Readable(client)) {
            char sink[256];
            if (::recv(client, sink, sizeof sink, 0) <= 0 && stop_)
                break;
        }
    }
}

void ScriptedServer::Serve() {
    // Polls the listener in 100 ms steps, so stop_ from the destructor is seen even when no client
    // ever connects.
    while (!stop_ && !Readable(listener_)) {
    }
    if (stop_)
        return;
    int client = ::accept(listener_, nullptr, nullptr);
    if (script_.Opening == Script::kGreet)
        SendAll(client, script_.Greeting);
    // kClose accepts and closes at once without a greeting; kSilent accepts and sends nothing
    // until the client writes.
    bool open = script_.Opening != Script::kClose;
    std::string pending;
    while (open && !stop_) {
        if (!Readable(client))
            continue;
        char chunk[65536];
        ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
        if (n <= 0)
            break;
        pending.append(chunk, size_t(n));
        size_t end;
        // Once a reply has closed the connection, lines still buffered are neither recorded nor
        // answered.
        while (open && (end = pending.find("\r\n")) != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 2);
            lines_.push_back(line);
            Answer(client, line, &open);
        }
    }
    ::close(client);
}
