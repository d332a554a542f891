// corvix delivering to a real SMTP server (aiosmtpd): envelope and data are
// checked byte for byte, with every kind of authentication.
#include "corvixrun.h"
#include "mailer/mailerror.h"
#include "scriptedserver.h"
#include "smtppeer.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <filesystem>
#include <regex>

namespace {

// Each test gets fresh temporary directories and a fresh SmtpPeer, so message numbers and counts
// start again from zero in every test.
class Delivery : public ::testing::Test {
  protected:
    // spool is declared before peer and so is built first, which is why its path exists when the
    // peer's constructor receives it. The peer checks logins against user alice with password
    // s3cret.
    Delivery() : peer(spool.Path(), "alice", "s3cret") {}

    // The body is written into dir, and the peer's own port is used. "-D probe" is passed with
    // every run.
    std::vector<std::string> Base(const std::string& body) {
        return {"-b",
                dir.Write("body.txt", body),
                "-s",
                "Report",
                "-f",
                "kv@here",
                "-r",
                "admin@there",
                "-X",
                "127.0.0.1",
                "-P",
                std::to_string(peer.Port()),
                "-D",
                "probe"};
    }
    // Pointing TMPDIR at messages lets each run check that corvix removed its message file. This
    // check runs whether the send succeeded or not.
    CorvixResult Send(std::vector<std::string> args) {
        CorvixOptions options;
        options.Environment["TMPDIR"] = messages.Path();
        CorvixResult r = RunCorvix(args, options);
        EXPECT_TRUE(TempFolderIsEmpty()) << "message file left behind";
        return r;
    }
    bool TempFolderIsEmpty() const {
        DIR* d = ::opendir(messages.Path().c_str());
        int entries = 0;
        // Names beginning with a dot are not counted, which leaves out "." and "..".
        while (dirent* e = ::readdir(d))
            entries += e->d_name[0] != '.';
        ::closedir(d);
        return entries == 0;
    }
    // The data with the date line made constant.
    static std::string Stable(const std::string& data) {
        // The Date header changes on every run. Replacing its value lets a whole message be
        // compared as one literal string.
        return std::regex_replace(data, std::regex("Date: [^\r]*\r\n"), "Date: D\r\n");
    }

    TempDir spool, dir, messages;
    SmtpPeer peer;
};

const std::string kHeaders = "From: kv@here\r\nFrom-Addr: kv@here\r\nSubject: Report\r\n"
                             "To: admin@there\r\nMIME-Version: 1.0\r\nX-Mailer: \r\n";

// The expected data shows that dot lines come back unchanged, that bare line feeds become CRLF,
// and that a last line without a line feed gains one. -r addresses go to To and -c addresses go to
// Cc. The envelope keeps all four addresses in command-line order. Without -h, no login is
// recorded.
TEST_F(Delivery, PlainMessageWithDotsAndRecipients) {
    std::vector<std::string> args = Base(".starts\n.\nmiddle . dot\n..two\nno line feed");
    for (const char* more : {"-r", "second@there", "-c", "cc1@x", "-c", "cc2@x"})
        args.push_back(more);
    CorvixResult r = Send(args);
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(r.Out, "");
    ReceivedMail mail;
    ASSERT_TRUE(peer.Message(1, &mail));
    EXPECT_EQ(mail.From, "kv@here");
    EXPECT_EQ(mail.Recipients,
              (std::vector<std::string>{"admin@there", "second@there", "cc1@x", "cc2@x"}));
    EXPECT_EQ(mail.Login, "");
    EXPECT_EQ(Stable(mail.Data),
              "From: kv@here\r\nFrom-Addr: kv@here\r\nSubject: Report\r\n"
              "To: admin@there,second@there\r\nCc: cc1@x,cc2@x\r\nMIME-Version: 1.0\r\n"
              "X-Mailer: \r\nDate: D\r\n\r\n"
              ".starts\r\n.\r\nmiddle . dot\r\n..two\r\nno line feed\r\n");
}

TEST_F(Delivery, AttachmentsDecodeToTheFilesSent) {
    std::string binary;
    // Gives 70000 fixed non-text bytes, enough to span many base64 lines.
    for (int i = 0; i < 70000; ++i)
        binary.push_back(char((i * 131) ^ (i >> 8)));
    std::vector<std::string> args = Base("see attached\n");
    std::string first = dir.Write("data.bin", binary);
    std::string second = dir.Write("note.txt", "short\r\nnote\n");
    // absent.bin sits between two real files. Status 0 and a count of three leaf parts (body plus
    // two attachments) show that the missing file is skipped without failing the run.
    for (const std::string& a : {first, dir.File("absent.bin"), second}) {
        args.push_back("-a");
        args.push_back(a);
    }
    // With -H the first leaf part is expected to be text/html.
    args.push_back("-H");
    CorvixResult r = Send(args);
    ASSERT_EQ(r.Status, 0) << r.Err;
    ReceivedMail mail;
    ASSERT_TRUE(peer.Message(1, &mail));
    // Python's own MIME parser is the judge of the parts.
    std::string check = dir.Write("check.py", R"(
import email, sys
m = email.message_from_bytes(open(sys.argv[1], 'rb').read())
parts = [p for p in m.walk() if not p.is_multipart()]
print(parts[0].get_content_type())
for p in parts[1:]:
    open(sys.argv[2] + '/' + p.get_filename() + '.got', 'wb').write(p.get_payload(decode=True))
print(len(parts))
)");
    std::string eml = dir.Write("got.eml", mail.Data);
    std::string command =
        "/usr/bin/python3 " + check + " " + eml + " " + dir.Path() + " > " + dir.File("parts.txt");
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadWholeFile(dir.File("parts.txt")), "text/html\n3\n");
    EXPECT_EQ(ReadWholeFile(dir.File("data.bin.got")), binary);
    EXPECT_EQ(ReadWholeFile(dir.File("note.txt.got")), "short\r\nnote\n");
    // Every base64 line but the last of a part holds 76 characters.
    std::regex lines("\r\n([A-Za-z0-9+/=]+)\r\n");
    // 70000 bytes become 93336 base64 characters: 1228 full lines of 76 and one line of 8.
    // note.txt's 12 bytes become 16 characters on one line. That gives two short lines at most.
    size_t shortLines = 0;
    for (std::sregex_iterator it(mail.Data.begin(), mail.Data.end(), lines), end; it != end; ++it)
        shortLines += (*it)[1].length() != 76;
    EXPECT_LE(shortLines, 2u);
}

// Mechanism names are given in mixed case. For CRAM-MD5 the peer records the mechanism name
// together with the user as the login.
TEST_F(Delivery, EveryAuthenticationType) {
    const struct {
        const char* type;
        const char* login;
    } cases[] = {{"PLAIN", "alice"},
                 {"Plain", "alice"},
                 {"login", "alice"},
                 {"CRAM-MD5", "CRAM-MD5 alice"},
                 {"cram-md5", "CRAM-MD5 alice"}};
    // The peer keeps every message across the loop, so the n-th run's mail is message n.
    int n = 0;
    for (const auto& c : cases) {
        std::vector<std::string> args = Base("body\n");
        for (const char* more : {"-h", c.type, "-u", "alice", "-p", "s3cret"})
            args.push_back(more);
        CorvixResult r = Send(args);
        ASSERT_EQ(r.Status, 0) << c.type << r.Err;
        ReceivedMail mail;
        ASSERT_TRUE(peer.Message(++n, &mail));
        EXPECT_EQ(mail.Login, c.login);
        // The X-Auth header must carry the type exactly as it was spelled on the command line.
        EXPECT_NE(mail.Data.find(std::string("X-Auth: ") + c.type + "\r\n"), std::string::npos);
    }
}

TEST_F(Delivery, WrongCredentialsAreRefused) {
    for (const char* type : {"PLAIN", "LOGIN", "CRAM-MD5"}) {
        std::vector<std::string> args = Base("body\n");
        for (const char* more : {"-h", type, "-u", "alice", "-p", "wrong"})
            args.push_back(more);
        CorvixResult r = Send(args);
        EXPECT_EQ(r.Status, kMailServerError) << type;
        EXPECT_NE(r.Err.find("535 5.7.8 Authentication credentials invalid"), std::string::npos);
        // The refusal text must reach stderr, but the password must not.
        EXPECT_EQ(r.Err.find("wrong"), std::string::npos) << "the password must not show";
    }
    EXPECT_EQ(peer.MessageCount(), 0);
}

TEST_F(Delivery, MissingBodyAfterTheIntroduction) {
    std::vector<std::string> args = Base("x");
    // args[1] is the value after -b, so only the body path is replaced, with one that does not
    // exist.
    args[1] = dir.File("no-such-body.txt");
    CorvixResult r = Send(args);
    EXPECT_EQ(r.Status, kMailFileOpen);
    EXPECT_NE(r.Err.find("Error info    = \"" + args[1] + "\""), std::string::npos);
    EXPECT_EQ(peer.MessageCount(), 0);
}

// The peer's own checks: what goes out before and instead of AUTH.
TEST(Authentication, Exchanges) {
    using Lines = std::vector<std::string>;
    // A case with a missing user or password, or with a credential past its length bound, must
    // stop after EHLO with only a QUIT. In each length pair, the shorter credential succeeds and
    // the one a byte longer is refused. With XOAUTH no AUTH line is sent at all.
    const struct {
        std::vector<std::string> auth;
        int status;
        Lines transcript;
    } cases[] = {
        {{"-h", "LOGIN", "-u", "alice"}, kMailNoAuthInfo, Lines{"EHLO me", "QUIT"}},
        {{"-h", "cram-md5", "-p", "x"}, kMailNoAuthInfo, Lines{"EHLO me", "QUIT"}},
        // The longest credentials whose base64 form fits, and one byte more.
        {{"-h", "PLAIN", "-u", "alice", "-p", std::string(758, 'p')}, 0, {}},
        {{"-h", "PLAIN", "-u", "alice", "-p", std::string(759, 'p')},
         kMailNoAuthInfo,
         Lines{"EHLO me", "QUIT"}},
        {{"-h", "LOGIN", "-u", std::string(765, 'u'), "-p", "x"}, 0, {}},
        {{"-h", "LOGIN", "-u", std::string(766, 'u'), "-p", "x"},
         kMailNoAuthInfo,
         Lines{"EHLO me", "QUIT"}},
        {{"-h", "LOGIN", "-u", "x", "-p", std::string(766, 'p')},
         kMailNoAuthInfo,
         Lines{"EHLO me", "QUIT"}},
        {{"-h", "CRAM-MD5", "-u", std::string(733, 'u'), "-p", "x"},
         kMailNoAuthInfo,
         Lines{"EHLO me", "QUIT"}},
        {{"-h", "LOGIN", "-u", "tim", "-p", "pw"},
         0,
         Lines{"EHLO me", "AUTH LOGIN", "dGlt", "cHc=", "MAIL FROM:<a@x>"}},
        {{"-h", "Plain", "-u", "tim", "-p", "pw"},
         0,
         Lines{"EHLO me", "AUTH PLAIN AHRpbQBwdw==", "MAIL FROM:<a@x>"}},
        {{"-h", "XOAUTH", "-u", "tim", "-p", "pw"}, 0, Lines{"EHLO me", "MAIL FROM:<a@x>"}},
    };
    TempDir dir;
    std::string body = dir.Write("b", "x\n");
    for (const auto& c : cases) {
        // Each case gets its own ScriptedServer, so the transcript holds only that run. The trace
        // labels failures with the type and the expected status.
        SCOPED_TRACE(c.auth[1] + " " + std::to_string(c.status));
        Script script;
        script.Rules = {{"AUTH LOGIN", "334 VXNlcm5hbWU6\r\n"},
                        {"dGlt", "334 UGFzc3dvcmQ6\r\n"},
                        {"dXV1", "334 UGFzc3dvcmQ6\r\n"},
                        {"eA==", "235 ok\r\n"},
                        {"cHc=", "235 ok\r\n"},
                        {"AUTH PLAIN", "235 ok\r\n"}};
        ScriptedServer server(script);
        std::vector<std::string> args = MailArgs(body, server.Port(), {"-D", "me"});
        args.insert(args.end(), c.auth.begin(), c.auth.end());
        CorvixResult r = RunCorvix(args);
        EXPECT_EQ(r.Status, c.status) << r.Err;
        Lines seen = server.Transcript();
        // A refused case must match the transcript exactly. For a successful case only its first
        // lines are compared. An empty transcript means only the status is checked.
        if (c.status == kMailNoAuthInfo) {
            EXPECT_EQ(seen, c.transcript);
        } else if (!c.transcript.empty()) {
            ASSERT_GE(seen.size(), c.transcript.size());
            EXPECT_EQ(Lines(seen.begin(), seen.begin() + c.transcript.size()), c.transcript);
        }
    }
}

// A challenge that is not base64 ends the run as a server error. The info line quotes the raw 334
// line, and the client's last line is QUIT.
TEST(Authentication, CramMd5ChallengeThatIsNotBase64) {
    Script script;
    script.Rules = {{"AUTH CRAM-MD5", "334 ***notbase64\r\n"}};
    ScriptedServer server(script);
    TempDir dir;
    CorvixResult r = RunCorvix(
        MailArgs(dir.Write("b", "x\n"), server.Port(), {"-h", "CRAM-MD5", "-u", "tim", "-p", "k"}));
    EXPECT_EQ(r.Status, kMailServerError);
    EXPECT_NE(r.Err.find("\"334 ***notbase64\""), std::string::npos);
    EXPECT_EQ(server.Transcript().back(), "QUIT");
}

// A run killed while it sends leaves nothing of the message on the disk.
TEST(Spool, NothingLeftWhenKilledWhileSending) {
    Script script;
    // The DATA reply uses ScriptRule::kTrickle, so the run is still sending when the time limit
    // passes.
    script.Rules = {{"DATA", "354 go\r\n", ScriptRule::kTrickle}};
    ScriptedServer server(script);
    TempDir dir, messages;
    // 8 << 20 is 8388608 bytes.
    std::string attachment = dir.Write("big.bin", std::string(8 << 20, 'z'));
    CorvixOptions options;
    options.Environment["TMPDIR"] = messages.Path();
    options.TimeLimit = 3; // then killed
    CorvixResult r =
        RunCorvix(MailArgs(dir.Write("b", "x\n"), server.Port(), {"-a", attachment}), options);
    EXPECT_EQ(r.Status, kTimedOut);
    // The run was ended by SIGKILL, so this checks that the message file never stays in TMPDIR,
    // not just that it is removed on a normal exit.
    EXPECT_TRUE(std::filesystem::is_empty(messages.Path()));
}

// A peer that goes on sending after QUIT does not hold the close past its bound.
TEST(Close, PeerThatKeepsSendingAfterQuit) {
    Script script;
    // The QUIT reply uses ScriptRule::kTrickle.
    script.Rules = {{"QUIT", "221 bye\r\n", ScriptRule::kTrickle}};
    ScriptedServer server(script);
    TempDir dir;
    CorvixResult r = RunCorvix(MailArgs(dir.Write("b", "x\n"), server.Port()));
    EXPECT_EQ(r.Status, 0) << r.Err;
    // A successful run must still take between 3.9 and 6.0 seconds, which shows that the close
    // waits but stops within that window.
    EXPECT_GE(r.Seconds, 3.9);
    EXPECT_LT(r.Seconds, 6.0);
}

} // namespace
