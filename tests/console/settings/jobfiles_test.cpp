/*
 * Checks how the agent's command line is built from the store and how the job files are written.
 * BuildAgentCommandLine emits the fixed pieces, then the optional ones in a set order, quoting
 * values so that SplitCommandLine returns each one whole. WriteJobFiles writes a scrambled script
 * file with mode 0600 and the same length as the line. It also writes a batch file that starts the
 * runner on that script. A failed write must leave the previous files whole.
 */
#include "console/settings/jobfiles.h"

#include "console/settings/scrambler.h"
#include "filesizelimit.h"
#include "platform/win/cmdline.h"
#include "tempdir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace {

// The second field is the number written after -pers.
const AgentService kService{"http://svc.example/client_access/client_qry.asp?", 1};
// The same key is passed to WriteJobFiles and to Unscramble, so the round trip must give back the
// line.
const char kKey[] = "Ab3dE6gH";

// The store as the console leaves it after restoring the defaults.
class JobFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // Restoring the defaults is followed by a since date of 5/3/2001 with the until date off,
        // old patches off and no SMTP authentication, so the base line is fixed.
        store.DefaultSettings('c', "/prog", 9, 9, 2009, 10, 30);
        store.SetDateFilter(1, 5, 3, 2001, 0, 9, 9, 2009);
        store.SetOldPatches(0);
        store.SetSmtpAuth(0, "", "");
    }
    void SetMail(int authType) {
        const char* dests[] = {"a@x.example", "b@x.example", "c@x.example"};
        store.SetSmtpServer("mail.x.example", 25);
        store.SetMailAddresses("kv@x.example", 3, dests);
        store.SetSmtpAuth(authType, "smtpuser", "smtppw");
    }
    kvdatahandler store;
};

TEST_F(JobFiles, DefaultsGiveTheAlwaysPresentPieces) {
    // The until date and old patches are off, so there is no -td and no -old. Dates are
    // day/month/year without padding, and the empty user id and password still appear inside -qh.
    EXPECT_EQ(BuildAgentCommandLine(store, kService),
              "korvane -pids handledprods.txt -qh \"userid=&password=\""
              " -du \"http://svc.example/client_access/client_qry.asp?\" -sd 5/3/2001"
              " -r \"/prog\" -pers 1");
}

TEST_F(JobFiles, EveryPieceInOrder) {
    store.SetUserId("user1");
    store.SetPassword("secret", 0);
    store.SetDateFilter(1, 5, 3, 2001, 2, 31, 12, 2002);
    store.SetOldPatches(1);
    const int actions[] = {ActionDownload, ActionMail};
    store.SetActions(2, actions);
    SetMail(AuthLogin);
    store.SetDownloadDir("/var/patches", 'c');
    store.SetFirewall(1);
    store.SetProxy(1, "proxy.x.example", 3128);
    // The mail action is followed by the server, port, sender and every destination. AuthLogin is
    // written as 2 after -mauth. The firewall flag gives -pasv, and the proxy pieces come last.
    EXPECT_EQ(
        BuildAgentCommandLine(store, {"http://q/", 7}),
        "korvane -pids handledprods.txt -qh \"userid=user1&password=secret\" -du \"http://q/\""
        " -sd 5/3/2001 -td 31/12/2002 -old -a a_down"
        " -a a_mail mail.x.example 25 kv@x.example a@x.example b@x.example c@x.example"
        " -mauth 2 \"smtpuser\" \"smtppw\" -r \"/var/patches\" -pasv -pers 7"
        " -pa proxy.x.example -pp 3128");
}

TEST_F(JobFiles, MailPieceWithoutAuthenticationOrDestinations) {
    // Action code 5 adds nothing to the line.
    const int actions[] = {ActionMail, 5};
    store.SetActions(2, actions);
    store.SetSmtpServer("", 25);
    store.SetMailAddresses("", 0, nullptr);
    std::string line = BuildAgentCommandLine(store, kService);
    // The empty server and sender stay arguments of their own.
    EXPECT_NE(line.find(" -sd 5/3/2001 -a a_mail \"\" 25 \"\" -r \"/prog\""), std::string::npos)
        << line;
    // SetUp left the authentication type at 0, so there is no -mauth piece.
    EXPECT_EQ(line.find("-mauth"), std::string::npos);
}

TEST_F(JobFiles, ProxyPieces) {
    struct Case {
        int use;
        const char* server;
        int port;
        const char* tail;
    } cases[] = {
        {1, "proxy.lan", 8080, " -pers 1 -pa proxy.lan"},
        {1, "", 3128, " -pers 1 -pp 3128"},
        {1, "proxy.lan", 3128, " -pers 1 -pa proxy.lan -pp 3128"},
        {0, "proxy.lan", 3128, " -pers 1"},
        {1, "", 8080, " -pers 1"},
    };
    for (const Case& c : cases) {
        store.SetProxy(c.use, c.server, c.port);
        std::string line = BuildAgentCommandLine(store, kService);
        EXPECT_EQ(line.substr(line.find(" -pers")), c.tail) << c.server << " " << c.port;
    }
}

TEST_F(JobFiles, QueryArguments) {
    store.SetUserId("u");
    store.SetPassword("p", 0);
    store.SetProxy(1, "", 3128);
    std::string args = BuildQueryArguments(store, kService);
    EXPECT_EQ(
        args,
        " -qh \"userid=u&password=p\" -du \"http://svc.example/client_access/client_qry.asp?\""
        " -pers 1 -pp 3128");
    // The query arguments already begin with a space and the join adds one more, so two spaces
    // follow the program name.
    EXPECT_EQ(JoinProgramAndArguments("korvane", args).substr(0, 12), "korvane  -qh");
}

// Values the C runtime would otherwise split or unescape.
TEST_F(JobFiles, HardValuesComeBackAsSingleArguments) {
    const char* dests[] = {"\"Ops Team\" <ops@x.example>", "tab\\"};
    store.SetUserId("a \"b\"");
    store.SetPassword("p\\\"q\\", 0);
    store.SetSmtpServer("mail host", 2525);
    store.SetMailAddresses("kv@x.example", 2, dests);
    store.SetSmtpAuth(AuthPlain, "dom\\user", "s p\\");
    const int actions[] = {ActionMail};
    store.SetActions(1, actions);
    store.SetDownloadDir("/data/my dir\\", 'c');
    store.SetProxy(1, "C:\\proxy", 8080);
    // The split follows the C runtime's rules, so embedded quotes, spaces and trailing backslashes
    // must come back unchanged in single arguments.
    std::vector<std::string> args = SplitCommandLine(BuildAgentCommandLine(store, kService));
    const std::vector<std::string> expected = {"korvane",
                                               "-pids",
                                               "handledprods.txt",
                                               "-qh",
                                               "userid=a \"b\"&password=p\\\"q\\",
                                               "-du",
                                               kService.queryUrl,
                                               "-sd",
                                               "5/3/2001",
                                               "-a",
                                               "a_mail",
                                               "mail host",
                                               "2525",
                                               "kv@x.example",
                                               "\"Ops Team\" <ops@x.example>",
                                               "tab\\",
                                               "-mauth",
                                               "1",
                                               "dom\\user",
                                               "s p\\",
                                               "-r",
                                               "/data/my dir\\",
                                               "-pers",
                                               "1",
                                               "-pa",
                                               "C:\\proxy"};
    EXPECT_EQ(args, expected);
}

TEST_F(JobFiles, WritesScriptAndBatchFiles) {
    TempDir dir;
    std::string bat = dir.File("agent.bat"), script = dir.File("scriptdata");
    // The old script is longer than the new one and has mode 0644, so the test shows both that the
    // file is truncated and that its mode is reset to 0600.
    dir.Write("scriptdata", "old and longer than the new one ................................");
    chmod(script.c_str(), 0644);
    ASSERT_EQ(WriteJobFiles(bat.c_str(), script.c_str(), "tiskel", store, kKey, kService), 0);
    std::string line = BuildAgentCommandLine(store, kService);
    std::string scrambled = dir.Read("scriptdata");
    // Scrambling keeps the length, and the script holds no line-end bytes.
    ASSERT_EQ(scrambled.size(), line.size());
    std::vector<char> plain(line.size() + 1);
    Unscramble(kKey, scrambled.c_str(), plain.data(), static_cast<int>(scrambled.size()));
    EXPECT_EQ(std::string(plain.data()), line);
    EXPECT_EQ(scrambled.find_first_of("\r\n"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(stat(script.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The batch file is the runner, a space, the script path, then "echo off" and "cls", each line
    // ending in CRLF.
    std::string expectedBat = "tiskel " + script + "\r\necho off\r\ncls\r\n";
    EXPECT_EQ(dir.Read("agent.bat"), expectedBat);
    // A second write gives the same batch file rather than adding to it.
    ASSERT_EQ(WriteJobFiles(bat.c_str(), script.c_str(), "tiskel", store, kKey, kService), 0);
    EXPECT_EQ(dir.Read("agent.bat"), expectedBat);
    // The directory is missing, so the call returns 1.
    EXPECT_EQ(
        WriteJobFiles(
            dir.File("no/agent.bat").c_str(), script.c_str(), "tiskel", store, kKey, kService),
        1);
}

// The scheduled job runs whatever these files hold: a write that fails half
// way must leave the last complete job, not a cut command line.
TEST_F(JobFiles, FailedWriteKeepsTheOldJobFilesWhole) {
    TempDir dir;
    const std::string oldScript(40, 'S'), oldBat = "tiskel old\r\necho off\r\ncls\r\n";
    std::string bat = dir.File("agent.bat"), script = dir.File("scriptdata");
    // A 300-character user id makes the command line longer than the 100-byte limit.
    store.SetUserId(std::string(300, 'u').c_str());
    for (bool batTooLong : {false, true}) {
        dir.Write("scriptdata", oldScript);
        dir.Write("agent.bat", oldBat);
        // The 1200-character runner name alone goes past the 1000-byte limit, so in that case the
        // batch file is the one whose write fails.
        std::string runner = batTooLong ? std::string(1200, 'r') : "tiskel";
        {
            // The size limit lasts only for this block, so the reads below run without it.
            FileSizeLimit limit(batTooLong ? 1000 : 100);
            EXPECT_EQ(
                WriteJobFiles(bat.c_str(), script.c_str(), runner.c_str(), store, kKey, kService),
                1);
        }
        if (batTooLong)
            EXPECT_EQ(dir.Read("agent.bat"), oldBat);
        else
            EXPECT_EQ(dir.Read("scriptdata"), oldScript);
    }
}

TEST_F(JobFiles, LongCommandLinesAreWrittenWhole) {
    TempDir dir;
    store.SetDownloadDir(std::string(1000, 'd').c_str(), 'c');
    store.SetUserId(std::string(1000, 'u').c_str());
    std::string line = BuildAgentCommandLine(store, kService);
    // Long download directory and user id values push the line past 2047 characters, and the
    // script must still keep every byte.
    ASSERT_GT(line.size(), 2047u);
    std::string script = dir.File("scriptdata");
    ASSERT_EQ(WriteJobFiles(
                  dir.File("agent.bat").c_str(), script.c_str(), "tiskel", store, kKey, kService),
              0);
    EXPECT_EQ(dir.Read("scriptdata").size(), line.size());
}

} // namespace
