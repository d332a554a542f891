#pragma once
// A one-connection SMTP peer on 127.0.0.1 that answers from a script, for what
// no real server does. It records every line the client sends.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

struct ScriptRule {
    std::string Prefix; // a client line starting with this gets Reply
    std::string Reply;  // raw bytes, "\r\n" included
    // After the reply: nothing, close, continuation lines for ever (every
    // DelayMs), a byte every 100 ms however the client ends, or a line that
    // never ends (1000 bytes every DelayMs).
    enum Action { kNone, kClose, kFlood, kTrickle, kEndlessLine } Then = kNone;
    int DelayMs = 0;
};

struct Script {
    std::string Greeting = "220 peer ready\r\n";
    enum Start { kGreet, kSilent, kClose } Opening = kGreet;
    std::vector<ScriptRule> Rules; // before the defaults: 250, DATA 354, "." 250, QUIT 221
};

class ScriptedServer {
  public:
    explicit ScriptedServer(Script script);
    ~ScriptedServer();
    int Port() const { return port_; }
    // Waits for the connection to end; then the transcript is complete.
    std::vector<std::string> Transcript();
    bool SawLine(const std::string& line);

  private:
    void Serve();
    void Answer(int client, const std::string& line, bool* open);
    const ScriptRule* Match(const std::string& line) const;

    Script script_;
    int listener_ = -1;
    int port_ = 0;
    bool inData_ = false;
    std::atomic<bool> stop_{false};
    std::vector<std::string> lines_;
    std::thread thread_;
};
