// The real corvix: usage, switch parser, exit statuses and report.
#include "corvixrun.h"
#include "scriptedserver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

std::string ReportOf(int code, const std::string& message, const std::string& info) {
    std::ostringstream out;
    out << "Error code    = " << code << "\nError message = \"" << message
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
        int status;
        std::string message, info;
    } cases[] = {
        {V{"notaswitch"}, 307, "Body file name not specified", ""},
        {V{"-b", "f", "-f", "a@x", "-r", "b@x", "-s"}, 308, "Subject not specified", ""},
        {V{"-b", "f", "-s", "-f", "-r", "b@x"}, 309, "From not specified", ""},
        {V{"-b", "f", "-s", "s", "-f", "a@x", "-c", "c@x"}, 310, "Rcpt not specified", ""},
        {V{"-b", "f", "-q", "-s", "s"}, 312, "Unknown switch", "-q"},
        {V{"-b", "f", "-", "-s", "s"}, 312, "Unknown switch", "-"},
        {V{"-bogus", "f", "-subject", "s", "-from", "a@x", "-y"}, 312, "Unknown switch", "-y"},
    };
    for (const auto& c : cases) {
        CorvixResult r = RunCorvix(c.args);
        EXPECT_EQ(r.Status, c.status) << c.args[0];
        EXPECT_EQ(r.Err, ReportOf(c.status, c.message, c.info));
        EXPECT_EQ(r.Out, "");
    }
}

TEST(Corvix, NoSocketSupportExitsSilently) {
    CorvixOptions options;
    options.DenySockets = true;
    CorvixResult r = RunCorvix({"-b", "f"}, options);
    EXPECT_EQ(r.Status, 311);
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(r.Out, "");
}

TEST(Corvix, ServerThatCannotBeResolved) {
    CorvixResult r = RunCorvix({"-b", "f", "-s", "s", "-f", "a@x", "-r", "b@x", "-X", ""});
    EXPECT_EQ(r.Status, 302);
    EXPECT_EQ(r.Err, ReportOf(302, "Bad SMTP server address", ""));
}

TEST(Corvix, NothingListening) {
    int port;
    {
        ScriptedServer gone{Script{}};
        port = gone.Port();
    }
    CorvixResult r = RunCorvix(MailArgs("f", port));
    EXPECT_EQ(r.Status, 317);
    EXPECT_EQ(r.Err, ReportOf(317, "Socket timeout", ""));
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
    EXPECT_EQ(none.Status, 317);
}

TEST(Corvix, MessageFileCannotBeCreated) {
    ScriptedServer server{Script{}};
    TempDir dir;
    CorvixOptions options;
    options.Environment["TMPDIR"] = dir.File("missing");
    CorvixResult r = RunCorvix(MailArgs(dir.Write("b", "x\n"), server.Port()), options);
    EXPECT_EQ(r.Status, 304);
    EXPECT_EQ(r.Err, ReportOf(304, "File create error", ""));
    EXPECT_EQ(server.Transcript().back(), "QUIT");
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

TEST(Corvix, LastSubjectWinsAndRecipientsAreCapped) {
    ScriptedServer server{Script{}};
    TempDir dir;
    std::vector<std::string> extra{"-s", "second"};
    std::string toHeader = "To: b@x";
    for (int i = 2; i <= 128; ++i) {
        extra.push_back("-r");
        extra.push_back("r" + std::to_string(i) + "@x");
        if (i <= 127)
            toHeader += ",r" + std::to_string(i) + "@x";
    }
    CorvixResult r = RunCorvix(MailArgs(dir.Write("b", "x\n"), server.Port(), extra));
    EXPECT_EQ(r.Status, 0) << r.Err;
    std::vector<std::string> seen = server.Transcript();
    std::vector<std::string> rcpt = Starting(seen, "RCPT TO:");
    ASSERT_EQ(rcpt.size(), 127u);
    EXPECT_EQ(rcpt.back(), "RCPT TO:<r127@x>");
    EXPECT_EQ(Starting(seen, "Subject: "), std::vector<std::string>{"Subject: second"});
    EXPECT_EQ(Starting(seen, "To: "), std::vector<std::string>{toHeader});
}

// Data lines as the server sees them: long lines in pieces of 1022, and a
// line that just fills a piece is not followed by an empty one.
TEST(Corvix, LongBodyLines) {
    ScriptedServer server{Script{}};
    TempDir dir;
    std::string a(1022, 'a'), b(1500, 'b');
    std::string body = dir.Write("b", a + "\n" + b + "\r\n." + std::string(1021, 'c') + "\nend");
    CorvixResult r = RunCorvix(MailArgs(body, server.Port()));
    EXPECT_EQ(r.Status, 0) << r.Err;
    std::vector<std::string> seen = server.Transcript();
    auto at = std::find(seen.begin(), seen.end(), a);
    ASSERT_NE(at, seen.end());
    std::vector<std::string> rest(at, seen.end());
    EXPECT_EQ(rest,
              (std::vector<std::string>{a,
                                        b.substr(0, 1022),
                                        b.substr(1022),
                                        ".." + std::string(1021, 'c'),
                                        "end",
                                        ".",
                                        "QUIT"}));
}

} // namespace
