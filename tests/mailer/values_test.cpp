// Values that would change the dialogue or add a header are refused before
// anything is connected: the listening peer must see no connection at all.
#include "corvixrun.h"
#include "loopback.h"
#include "mailer/mailerror.h"
#include "scriptedserver.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

namespace {

// Polls with no wait: readable means a connection is queued on the listener, which shows that
// corvix connected before it refused the value.
bool SomeoneConnected(int listener) {
    pollfd entry{listener, POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0;
}

TEST(Values, RefusedBeforeConnecting) {
    using V = std::vector<std::string>;
    // 250 + 7 = 257 characters, three more than the path of 254 that the next test sends.
    const std::string longAddress = std::string(250, 'l') + "@x.test";
    const struct {
        V args;
        int status;
        // The expected info writes control characters out as \r, \n and \x01, so a refused value
        // never puts a raw line break into the report.
        std::string info; // empty: not compared
    } cases[] = {
        {V{"-r", "c@example.test>\r\nRCPT TO:<evil@example.test"},
         kMailNoRcpt,
         "Invalid To address: c@example.test>\\r\\nRCPT TO:<evil@example.test"},
        {V{"-f", "a@example.test>\r\nRSET\r\nMAIL FROM:<boss@example.test"},
         kMailNoFrom,
         "Invalid From address: a@example.test>\\r\\nRSET\\r\\nMAIL FROM:<boss@example.test"},
        {V{"-c", "c@x\nRSET"}, kMailNoRcpt, "Invalid Cc address: c@x\\nRSET"},
        {V{"-r", "c@x>"}, kMailNoRcpt, ""},
        {V{"-r", "<c@x"}, kMailNoRcpt, ""},
        {V{"-r", longAddress}, kMailNoRcpt, ""},
        {V{"-f", "a\x01@x"}, kMailNoFrom, "Invalid From address: a\\x01@x"},
        {V{"-R", "r@example.test\nBcc: evil@example.test"},
         kMailNoFrom,
         "Invalid Reply-To: r@example.test\\nBcc: evil@example.test"},
        {V{"-E", "e@x\r\nBcc: evil@x"}, kMailNoFrom, ""},
        {V{"-S", "s@x\rBcc: evil@x"}, kMailNoFrom, ""},
        {V{"-R", std::string(1100, 'r') + "@x"}, kMailNoFrom, ""},
        {V{"-F", "<" + std::string(1100, 'x') + "@example.test>"}, kMailNoFrom, ""},
        {V{"-F", "Name\nBcc: evil@x <a@x>"}, kMailNoFrom, ""},
        {V{"-F", "Name <a@x>\r\nBcc: evil@x"}, kMailNoFrom, ""},
        {V{"-F", "Name <a@x> trailing"}, kMailNoFrom, ""},
        {V{"-D", "me\r\nRSET"}, kMailUnknownSwitch, "Invalid HELO domain: me\\r\\nRSET"},
        {V{"-t", "no colon here"}, kMailUnknownSwitch, "Invalid tag: no colon here"},
        {V{"-t", ": no name"}, kMailUnknownSwitch, ""},
        {V{"-t", "Bad Name: blank in the name"}, kMailUnknownSwitch, ""},
        // An encoded value must begin on its name's line.
        {V{"-t", std::string(950, 'N') + ": " + std::string(60, 'x') + "\xFC"},
         kMailUnknownSwitch,
         ""},
        // What RFC 5321 does not allow in a path.
        {V{"-r", "a b@example.test"}, kMailNoRcpt, "Invalid To address: a b@example.test"},
        {V{"-r", "a,b@example.test"}, kMailNoRcpt, ""},
        {V{"-r", ""}, kMailNoRcpt, "Invalid To address: "},
        {V{"-r", "@example.test"}, kMailNoRcpt, ""},
        {V{"-r", "a@"}, kMailNoRcpt, ""},
        {V{"-r", "a@b@example.test"}, kMailNoRcpt, ""},
        {V{"-r", "a..b@example.test"}, kMailNoRcpt, ""},
        {V{"-r", ".a@example.test"}, kMailNoRcpt, ""},
        {V{"-r", "a@-x.test"}, kMailNoRcpt, ""},
        {V{"-r", "a@x..test"}, kMailNoRcpt, ""},
        {V{"-r", "\"a\"b\"@x.test"}, kMailNoRcpt, ""},
        {V{"-c", "a(note)@x.test"}, kMailNoRcpt, ""},
        {V{"-f", "a b@example.test"}, kMailNoFrom, ""},
        {V{"-f", "postmaster"}, kMailNoFrom, ""},
        {V{"-F", "Name <a b@x.test>"}, kMailNoFrom, ""},
    };
    TempDir dir;
    std::string body = dir.Write("body.txt", "hi\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        int port = 0;
        // A fresh listener for each case keeps a connection made in one case from being counted
        // against another.
        int listener = ListenOnLoopback(4, &port);
        ASSERT_GE(listener, 0);
        std::vector<std::string> args = MailArgs(body, port, c.args);
        CorvixResult r = RunCorvix(args);
        EXPECT_EQ(r.Status, c.status) << r.Err;
        if (!c.info.empty()) {
            EXPECT_EQ(InfoLine(r.Err), c.info);
        }
        // corvix has exited by now, so any connection it made would already be queued on the
        // listener.
        EXPECT_FALSE(SomeoneConnected(listener));
        ::close(listener);
    }
}

// Paths RFC 5321 allows go out as they were given.
TEST(Values, PathsThatRfc5321AllowsGoOutAsGiven) {
    // 247 + 7 = 254 characters; the angle brackets make the path 256.
    const std::string longest = std::string(247, 'l') + "@x.test"; // 256 with its brackets
    const struct {
        const char* flag;
        std::string value;
        std::string line;
    } cases[] = {
        {"-r", "\"a b\\\" c\"@example.test", "RCPT TO:<\"a b\\\" c\"@example.test>"},
        {"-r", "Postmaster", "RCPT TO:<Postmaster>"},
        {"-r", "user+tag@[127.0.0.1]", "RCPT TO:<user+tag@[127.0.0.1]>"},
        {"-c", "O'Brien.x-y@sub-1.example.test", "RCPT TO:<O'Brien.x-y@sub-1.example.test>"},
        {"-r", longest, "RCPT TO:<" + longest + ">"},
        {"-f", "", "MAIL FROM:<>"},
    };
    TempDir dir;
    std::string body = dir.Write("body.txt", "hi\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Script{} answers with the defaults only, so every command is accepted and corvix is
        // expected to exit with 0.
        ScriptedServer server{Script{}};
        CorvixResult r = RunCorvix(MailArgs(body, server.Port(), {c.flag, c.value}));
        EXPECT_EQ(r.Status, 0) << r.Err;
        // SawLine joins the server thread, so the search runs over the complete transcript.
        EXPECT_TRUE(server.SawLine(c.line));
    }
}

} // namespace
