// The real corvix: usage, switch parser, exit statuses and report.
#include "corvixrun.h"
#include "loopback.h"
#include "mailer/mailerror.h"
#include "scriptedserver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

namespace {

// A failure's code and message as the user knows them, written out here so
// that an edit of the program's table shows.
struct Shown {
    int code;
    const char* message;
};

// The report corvix writes for a failure: its code, its message and the
// info of the moment.
std::string ReportOf(const Shown& shown, const std::string& info) {
    std::ostringstream out;
    out << "Error code    = " << shown.code << "\nError message = \"" << shown.message
        << "\"\nError info    = \"" << info << "\"\n\n";
    return out.str();
}

TEST(Corvix, UsageWithoutArguments) {
    CorvixOptions options;
    options.NoArguments = true;
    CorvixResult r = RunCorvix({}, options);
    EXPECT_EQ(r.Status, 99);
    EXPECT_EQ(r.Out, "");
    std::istringstream lines(r.Err);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);)
        all.push_back(line);
    ASSERT_EQ(all.size(), 18u) << r.Err;
    EXPECT_EQ(all[0], "Use : " + CorvixPath() + "  -bsfr  [-DXPFcERSa]");
    EXPECT_EQ(all[6], "-D domain          Set HELO domain { " + CorvixPath() + " }");
    EXPECT_EQ(all[13], "-t tag             Add mail tag ( Ie. \"TagName: TagValue\" )");
    EXPECT_EQ(all[17], "-p password        Set password ( or CRAM-MD5 secret ) for auth { void }");
}

// Each of these ends before any connection: the server must see nothing.
TEST(Corvix, SwitchParserStatuses) {
    using V = std::vector<std::string>;
    const struct {
        V args;
        MailErrorCode status;
        Shown shown;
        std::string info;
    } cases[] = {
        {V{"notaswitch"}, kMailNoBodyFile, {307, "Body file name not specified"}, ""},
        {V{"-b", "f", "-f", "a@x", "-r", "b@x", "-s"},
         kMailNoSubject,
         {308, "Subject not specified"},
         ""},
        {V{"-b", "f", "-s", "-f", "-r", "b@x"}, kMailNoFrom, {309, "From not specified"}, ""},
        {V{"-b", "f", "-s", "s", "-f", "a@x", "-c", "c@x"},
         kMailNoRcpt,
         {310, "Rcpt not specified"},
         ""},
        {V{"-b", "f", "-q", "-s", "s"}, kMailUnknownSwitch, {312, "Unknown switch"}, "-q"},
        {V{"-b", "f", "-", "-s", "s"}, kMailUnknownSwitch, {312, "Unknown switch"}, "-"},
        {V{"-bogus", "f", "-subject", "s", "-from", "a@x", "-y"},
         kMailUnknownSwitch,
         {312, "Unknown switch"},
         "-y"},
    };
    for (const auto& c : cases) {
        CorvixResult r = RunCorvix(c.args);
        EXPECT_EQ(r.Status, c.status) << c.args[0];
        EXPECT_EQ(r.Status, c.shown.code) << c.args[0];
        EXPECT_EQ(r.Err, ReportOf(c.shown, c.info));
        EXPECT_EQ(r.Out, "");
    }
}

// Each failure of a session: the code it ends with, and its report.
TEST(Corvix, EachSessionFailureEndsWithItsCodeAndReport) {
    TempDir dir;
    const std::string body = dir.Write("b", "x\n");
    const std::string missing = dir.File("no-such-body.txt");
    const struct {
        const char* name;
        bool served; // a scripted server answers; otherwise nothing listens
        Script script;
        std::vector<std::string> args; // after MailArgs
        MailErrorCode status;
        Shown shown;
        std::string info;
    } cases[] = {
        {"server name that resolves to nothing",
         false,
         {},
         {"-X", ""},
         kMailBadServerAddress,
         {302, "Bad SMTP server address"},
         ""},
        {"nothing listening", false, {}, {}, kMailSocketTimeout, {317, "Socket timeout"}, ""},
        {"greeting without a number",
         true,
         {"hello there\r\n", Script::kGreet, {}},
         {},
         kMailWrongResponse,
         {301, "Wrong SMTP server response"},
         "hello there"},
        {"sender refused",
         true,
         {"220 hi\r\n", Script::kGreet, {{"MAIL", "550 sender refused\r\n"}}},
         {},
         kMailServerError,
         {303, "SMTP server error response"},
         "550 sender refused"},
        {"body file missing",
         true,
         {},
         {"-b", missing},
         kMailFileOpen,
         {305, "File open error"},
         missing},
        {"login without a password",
         true,
         {},
         {"-h", "LOGIN", "-u", "alice"},
         kMailNoAuthInfo,
         {316, "Authentication infos not supplied"},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ScriptedServer> server;
        if (c.served)
            server = std::make_unique<ScriptedServer>(c.script);
        CorvixResult r =
            RunCorvix(MailArgs(body, server ? server->Port() : FreeLoopbackPort(), c.args));
        EXPECT_EQ(r.Status, c.status);
        EXPECT_EQ(r.Status, c.shown.code);
        EXPECT_EQ(r.Err, ReportOf(c.shown, c.info));
        EXPECT_EQ(r.Out, "");
    }
}

TEST(Corvix, NoSocketSupportExitsSilently) {
    CorvixOptions options;
    options.DenySockets = true;
    CorvixResult r = RunCorvix({"-b", "f"}, options);
    EXPECT_EQ(r.Status, kMailNoSocketSupport);
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(r.Out, "");
}

// The port is read as the C library reads an int, then taken modulo 65536.
TEST(Corvix, PortValues) {
    TempDir dir;
    std::string body = dir.Write("b", "x\n");
    using Form = std::string (*)(int);
    const Form forms[] = {
        [](int port) { return "  +" + std::to_string(port) + "junk"; },
        [](int port) { return std::to_string(port + 65536); },
    };
    for (Form form : forms) {
        ScriptedServer server{Script{}};
        CorvixResult r = RunCorvix(MailArgs(body, form(server.Port())));
        EXPECT_EQ(r.Status, 0) << form(server.Port()) << r.Err;
    }
    // No digits: port 0, where nothing can be reached.
    CorvixResult none = RunCorvix(MailArgs(body, "x"));
    EXPECT_EQ(none.Status, kMailSocketTimeout);
}

// The message is composed while it is sent: no temporary folder is needed.
TEST(Corvix, NoTemporaryFolderNeeded) {
    ScriptedServer server{Script{}};
    TempDir dir;
    CorvixOptions options;
    options.Environment["TMPDIR"] = dir.File("missing");
    CorvixResult r = RunCorvix(MailArgs(dir.Write("b", "x\n"), server.Port()), options);
    EXPECT_EQ(r.Status, 0) << r.Err;
    std::vector<std::string> seen = server.Transcript();
    EXPECT_EQ(std::vector<std::string>(seen.end() - 3, seen.end()),
              (std::vector<std::string>{"x", ".", "QUIT"}));
}

} // namespace

namespace {

std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& head) {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.rfind(head, 0) == 0)
            found.push_back(line);
    return found;
}

// Every recipient given is sent to: none is dropped beyond a count.
TEST(Corvix, LastSubjectWinsAndEveryRecipientIsSent) {
    ScriptedServer server{Script{}};
    TempDir dir;
    std::vector<std::string> extra{"-s", "second"};
    for (int i = 2; i <= 200; ++i) {
        extra.push_back(i % 2 ? "-r" : "-c");
        extra.push_back("r" + std::to_string(i) + "@x");
    }
    CorvixResult r = RunCorvix(MailArgs(dir.Write("b", "x\n"), server.Port(), extra));
    EXPECT_EQ(r.Status, 0) << r.Err;
    std::vector<std::string> seen = server.Transcript();
    std::vector<std::string> rcpt = Starting(seen, "RCPT TO:");
    ASSERT_EQ(rcpt.size(), 200u);
    EXPECT_EQ(rcpt[99], "RCPT TO:<r199@x>");
    EXPECT_EQ(rcpt.back(), "RCPT TO:<r200@x>");
    EXPECT_EQ(Starting(seen, "Subject: "), std::vector<std::string>{"Subject: second"});
    // Both address headers fold after a comma; no line is too long.
    for (const std::string& line : seen)
        EXPECT_LE(line.size(), 998u);
    EXPECT_EQ(Starting(seen, "To: b@x,r3@x,r5@x").size(), 1u);
    EXPECT_EQ(Starting(seen, "Cc: r2@x,r4@x").size(), 1u);
}

// A body that SMTP cannot carry as it is (a line over 998 characters) goes
// quoted-printable in lines of at most 76; a line that starts with a period
// still goes out with two.
TEST(Corvix, LongBodyLinesAreEncoded) {
    ScriptedServer server{Script{}};
    TempDir dir;
    std::string a(1022, 'a'), b(5000, 'b');
    std::string body = dir.Write("b", a + "\n" + b + "\r\n." + std::string(1021, 'c') + "\nend");
    CorvixResult r = RunCorvix(MailArgs(body, server.Port()));
    EXPECT_EQ(r.Status, 0) << r.Err;
    std::vector<std::string> seen = server.Transcript();
    auto at = std::find(seen.begin(), seen.end(), "Content-Transfer-Encoding: quoted-printable");
    ASSERT_NE(at, seen.end());
    EXPECT_EQ(std::count(seen.begin(), seen.end(), std::string(75, 'a') + "="), 13);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), ".." + std::string(74, 'c') + "="), 1);
    EXPECT_EQ(seen[seen.size() - 3], "end=");
    for (const std::string& line : seen)
        EXPECT_LE(line.size(), 77u);
}

} // namespace

namespace {

bool AllAscii(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        for (unsigned char c : line)
            if (c > 0x7E)
                return false;
    return true;
}

// 8-bit data goes as it is only to a server that announced 8BITMIME, and is
// then declared; anywhere else it is quoted-printable, labelled truly.
TEST(Corvix, EightBitBodyOnlyWhereAnnounced) {
    using Lines = std::vector<std::string>;
    const struct {
        const char* title;
        std::vector<ScriptRule> rules;
        Lines dialogue; // the client's lines up to MAIL FROM
        const char* encoding;
    } cases[] = {
        {"announced",
         {{"EHLO", "250-peer\r\n250-SIZE 100\r\n250 8bitmime\r\n"}},
         {"EHLO me", "MAIL FROM:<a@x> BODY=8BITMIME"},
         "8bit"},
        {"not announced",
         {{"EHLO", "250-peer\r\n250 8BITMIMEX\r\n"}},
         {"EHLO me", "MAIL FROM:<a@x>"},
         "quoted-printable"},
        {"EHLO unknown",
         {{"EHLO", "502 what\r\n"}},
         {"EHLO me", "HELO me", "MAIL FROM:<a@x>"},
         "quoted-printable"},
    };
    TempDir dir;
    std::string body = dir.Write("b", "Gr\xC3\xBC\xC3\x9F\x65 aus K\xC3\xB6ln, the report\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Script script;
        script.Rules = c.rules;
        ScriptedServer server(script);
        CorvixResult r = RunCorvix(MailArgs(body, server.Port(), {"-D", "me"}));
        EXPECT_EQ(r.Status, 0) << r.Err;
        Lines seen = server.Transcript();
        ASSERT_GE(seen.size(), c.dialogue.size());
        EXPECT_EQ(Lines(seen.begin(), seen.begin() + c.dialogue.size()), c.dialogue);
        EXPECT_EQ(Starting(seen, "Content-Transfer-Encoding: "),
                  Lines{std::string("Content-Transfer-Encoding: ") + c.encoding});
        EXPECT_EQ(Starting(seen, "\tcharset="), Lines{"\tcharset=\"utf-8\""});
        EXPECT_EQ(AllAscii(seen), std::string(c.encoding) != "8bit");
    }
}

} // namespace
