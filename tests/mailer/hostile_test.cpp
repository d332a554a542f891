// corvix against scripted peers that misbehave: each case is a script, the
// client lines the peer must see, and the exit status with its info text.
#include "corvixrun.h"
#include "mailer/mailerror.h"
#include "scriptedserver.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// One scripted peer run. An empty transcript leaves the client's lines unchecked, and info is
// compared only when status is nonzero.
struct Case {
    const char* name;
    Script script;
    std::vector<std::string> extraArgs;
    int status;
    std::string info; // expected between the quotes of the info line
    Lines transcript; // the client's lines, data lines included
};

// Builds a peer that sends this greeting and then answers client lines by the given rules.
Script Greeting(const std::string& greeting, std::vector<ScriptRule> rules = {}) {
    Script s;
    s.Greeting = greeting;
    s.Rules = std::move(rules);
    return s;
}

// Builds a peer whose opening is start instead of a normal greeting. An optional partial greeting
// can be sent before it acts.
Script Opening(Script::Start start, const std::string& greeting = "") {
    Script s;
    s.Opening = start;
    s.Greeting = greeting;
    return s;
}

const std::string kTooLong = "Reply too long: over 1000 lines";

const Lines kData = {"DATA", "From: a@x", "From-Addr: a@x", "Subject: s"};

// Recipients c@x and d@x follow b@x from MailArgs, and "-D me" gives the HELO or EHLO argument.
// Without -h the client opens with HELO, and the case that adds "-h other" expects EHLO.
CorvixResult RunCase(const Case& c, ScriptedServer& server, const std::string& body) {
    std::vector<std::string> args =
        MailArgs(body, server.Port(), {"-r", "c@x", "-r", "d@x", "-D", "me"});
    args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
    return RunCorvix(args);
}

TEST(Hostile, Peers) {
    // 60 lines of 50 characters: over 2047 characters in all.
    auto longReply = [](const std::string& code) {
        // Each line is 3 + 1 + 46 = 50 characters plus CRLF, 52 bytes in all. 60 lines plus "550
        // last\r\n" make 3130 bytes.
        std::string reply;
        for (int i = 0; i < 60; ++i)
            reply += code + "-" + std::string(46, char('a' + i % 26)) + "\r\n";
        return reply + code + " last\r\n";
    };
    // The reply is kept cut at 2047 characters, and the report holding it is
    // cut again to its own 2047.
    const std::string infoStart =
        "Error code    = 303\nError message = \"SMTP server error response\"\nError info    = \"";
    // infoStart is 82 characters, so the report keeps only the first 1965 characters of the reply.
    // InfoLine then finds no closing quote and returns the rest of the error text. The expected
    // value gives that as the cut text plus a line feed.
    const std::string shown =
        (infoStart + longReply("550").substr(0, 2047)).substr(0, 2047).substr(infoStart.size()) +
        "\n";

    // The cases cover a peer closing before or during the greeting, which is expected to give
    // kMailSocketTimeout. They cover replies without digits, which give kMailWrongResponse, and
    // refusals at each step, which give kMailServerError. A DATA answered 250 counts as a refusal.
    // Over-long or endless replies are expected to report kTooLong. A refused QUIT after success
    // still leaves status 0.
    const Case cases[] = {
        {"554 greeting",
         Greeting("554 no service\r\n"),
         {},
         kMailServerError,
         "554 no service",
         {}},
        {"close before greeting", Opening(Script::kClose), {}, kMailSocketTimeout, "", {}},
        {"close in mid-line",
         Opening(Script::kClose, "220 half a li"),
         {},
         kMailSocketTimeout,
         "",
         {}},
        {"greeting without digits",
         Greeting("hello there\r\n"),
         {},
         kMailWrongResponse,
         "hello there",
         {}},
        {"multi-line greeting",
         Greeting("220-one\r\n220-two\r\n220 three\r\n"),
         {},
         0,
         "",
         {"HELO me", "MAIL FROM:<a@x>"}},
        {"HELO refused",
         Greeting("220 hi\r\n", {{"HELO", "501-bad\r\n501 domain\r\n"}}),
         {},
         kMailServerError,
         "501-bad\r\n501 domain",
         {"HELO me", "QUIT"}},
        {"EHLO refused, no HELO tried",
         Greeting("220 hi\r\n", {{"EHLO", "502 no\r\n"}}),
         {"-h", "other"},
         kMailServerError,
         "502 no",
         {"EHLO me", "QUIT"}},
        {"second recipient refused",
         Greeting("220 hi\r\n", {{"RCPT TO:<c@x>", "550 no such user\r\n"}}),
         {},
         kMailServerError,
         "550 no such user",
         {"HELO me", "MAIL FROM:<a@x>", "RCPT TO:<b@x>", "RCPT TO:<c@x>", "QUIT"}},
        {"DATA answered 250",
         Greeting("220 hi\r\n", {{"DATA", "250 what\r\n"}}),
         {},
         kMailServerError,
         "250 what",
         {"HELO me",
          "MAIL FROM:<a@x>",
          "RCPT TO:<b@x>",
          "RCPT TO:<c@x>",
          "RCPT TO:<d@x>",
          "DATA",
          "QUIT"}},
        {"end of data refused",
         Greeting("220 hi\r\n", {{".", "552 too big\r\n"}}),
         {},
         kMailServerError,
         "552 too big",
         {}},
        {"MAIL FROM reply without digits",
         Greeting("220 hi\r\n", {{"MAIL", "ok!\r\n"}}),
         {},
         kMailWrongResponse,
         "ok!",
         {"HELO me", "MAIL FROM:<a@x>", "QUIT"}},
        {"reply over 2047 characters",
         Greeting("220 hi\r\n", {{"HELO", longReply("250")}}),
         {},
         0,
         "",
         {"HELO me", "MAIL FROM:<a@x>"}},
        {"refusal over 2047 characters is cut",
         Greeting("220 hi\r\n", {{"HELO", longReply("550")}}),
         {},
         kMailServerError,
         shown,
         {"HELO me", "QUIT"}},
        // A reply line longer than the line buffer is still one line.
        {"greeting line of 3000 characters",
         Greeting("220 " + std::string(3000, 'g') + "\r\n"),
         {},
         0,
         "",
         {"HELO me", "MAIL FROM:<a@x>"}},
        {"HELO reply with a line of 1500 characters",
         Greeting("220 hi\r\n", {{"HELO", "250-" + std::string(1500, 'h') + "\r\n250 ok\r\n"}}),
         {},
         0,
         "",
         {"HELO me", "MAIL FROM:<a@x>"}},
        {"refusal in one line of 1500 characters",
         Greeting("220 hi\r\n", {{"MAIL", "550 " + std::string(1500, 'm') + "\r\n"}}),
         {},
         kMailServerError,
         "550 " + std::string(1500, 'm'),
         {"HELO me", "MAIL FROM:<a@x>", "QUIT"}},
        {"endless continuation lines",
         Greeting("220 hi\r\n", {{"HELO", "250-x\r\n", ScriptRule::kFlood}}),
         {},
         kMailWrongResponse,
         kTooLong,
         {"HELO me", "QUIT"}},
        {"reply line that never ends",
         Greeting("220 hi\r\n", {{"HELO", "250-", ScriptRule::kEndlessLine}}),
         {},
         kMailWrongResponse,
         kTooLong,
         {"HELO me", "QUIT"}},
        {"QUIT refused after success",
         Greeting("220 hi\r\n", {{"QUIT", "500 eh\r\n"}}),
         {},
         0,
         "",
         {}},
        {"recipient refused, then QUIT refused",
         Greeting("220 hi\r\n", {{"RCPT", "550 nobody\r\n"}, {"QUIT", "500 eh\r\n"}}),
         {},
         kMailServerError,
         "550 nobody",
         {"HELO me", "MAIL FROM:<a@x>", "RCPT TO:<b@x>", "QUIT"}},
    };
    TempDir dir;
    std::string body = dir.Write("body.txt", "hi\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer server(c.script);
        CorvixResult r = RunCase(c, server, body);
        EXPECT_EQ(r.Status, c.status) << r.Err;
        // No case may write anything to stdout.
        EXPECT_EQ(r.Out, "");
        if (c.status != 0) {
            EXPECT_EQ(InfoLine(r.Err), c.info);
        }
        Lines seen = server.Transcript();
        if (!c.transcript.empty()) {
            // The head is cut to the shorter length, so a short transcript fails the comparison
            // instead of reading past its end.
            Lines head(seen.begin(), seen.begin() + std::min(seen.size(), c.transcript.size()));
            EXPECT_EQ(head, c.transcript);
            if (c.status != 0) {
                // After a failure, nothing may follow the expected lines, so QUIT must be the last
                // line the peer sees.
                EXPECT_EQ(seen.size(), c.transcript.size());
            }
        }
        // This is a starts-with test on the greeting. After a 554 greeting, or an opening other
        // than kGreet, the client must send nothing at all.
        if (c.script.Greeting.rfind("554", 0) == 0 || c.script.Opening != Script::kGreet) {
            EXPECT_TRUE(seen.empty()); // no QUIT after a failed greeting
        }
    }
}

} // namespace
