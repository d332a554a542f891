// The job chain end to end, as the scheduled job and "Run Now !" run it:
// "cmd /c agent.bat" -> tiskel -> "tmp.bat" -> cmd -> the stand-in agent.
#include "console/settings/jobfiles.h"
#include "console/settings/logreaders.h"
#include "platform/win/cmdline.h"
#include "progdir.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Passed to both WriteJobFiles and BuildAgentCommandLine, so the expected command line matches the
// one written into the job.
const AgentService kService{"http://127.0.0.1:9/client_access/client_qry.asp?", 1};

// Splits on newlines. The agent records one argument per line, so this gives back its argument
// list.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class Chain : public ::testing::Test {
  protected:
    // COMSPEC points at the linked cmd, so the chain uses its own interpreter. KV_AGENT_ARGS makes
    // the agent record its arguments in agent-args.
    void SetUp() override {
        setenv("COMSPEC", dir.file("cmd").c_str(), 1);
        setenv("KV_AGENT_ARGS", dir.file("agent-args").c_str(), 1);
        unsetenv("KV_AGENT_FAIL");
        unsetenv("KV_AGENT_EXIT");
        store.DefaultSettings('c', dir.path().c_str(), 1, 1, 2002, 3, 0);
        dir.write("handledprods.txt",
                  "Handled product list\r\n1004|Quillon Software|Quillon Web Server|4.0"
                  "|Web Servers|en|Windows NT 4|all|\r\n");
    }
    // The console writes the job files in the program directory, its own.
    void WriteJobs() {
        char old[4096];
        ASSERT_NE(getcwd(old, sizeof old), nullptr);
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        int result =
            WriteJobFiles("agent.bat", "scriptdata", "tiskel", store, dir.key().c_str(), kService);
        ASSERT_EQ(chdir(old), 0);
        // The result is checked only after chdir back, so a failed write does not strand the test
        // in the program directory.
        ASSERT_EQ(result, 0);
        // These copies let ExpectJobFilesIntact confirm that a run leaves both job files
        // unchanged.
        scriptdata = dir.read("scriptdata");
        agentBat = dir.read("agent.bat");
    }
    // The same command the job runs, started with the program directory as the working directory.
    DWORD RunNow() { return dir.run(dir.file("cmd") + " /c agent.bat"); }
    void ExpectJobFilesIntact() {
        // tmp.bat belongs to a run in progress and must be gone once the run ends.
        EXPECT_FALSE(dir.exists("tmp.bat"));
        EXPECT_EQ(dir.read("scriptdata"), scriptdata);
        EXPECT_EQ(dir.read("agent.bat"), agentBat);
    }
    ProgramDir dir;
    kvdatahandler store;
    std::string scriptdata, agentBat;
};

TEST_F(Chain, AgentGetsExactlyTheCommandLineWithHardValues) {
    const char* dests[] = {"\"Ops Team\" <ops@x.example>", "b@x.example"};
    // Quotes, backslashes and blanks in each value exercise the quoting through every layer of the
    // chain.
    store.SetUserId("john \"jd\" doe");
    store.SetPassword("p\\\"w\\", 0);
    const int actions[] = {ActionMail, ActionDownload};
    store.SetActions(2, actions);
    store.SetSmtpServer("mail.x.example", 25);
    store.SetMailAddresses("kv@x.example", 2, dests);
    store.SetSmtpAuth(AuthLogin, "DOM\\smtp user", "s \"p\" \\");
    store.SetDownloadDir((dir.path() + "/my patches\\").c_str(), 'c');
    store.SetProxy(1, "proxy.x.example", 3128);
    WriteJobs();
    // An exit status the agent would not give by itself shows that RunNow returns the agent's own
    // status.
    setenv("KV_AGENT_EXIT", "42", 1);
    EXPECT_EQ(RunNow(), 42u);
    std::string line = BuildAgentCommandLine(store, kService);
    // The recorded arguments must equal the split of the console's built line, one for one.
    EXPECT_EQ(Lines(dir.read("agent-args")), SplitCommandLine(line));
    std::vector<std::string> args = Lines(dir.read("agent-args"));
    // The fifth argument must carry the user id and password exactly as they were set, with quotes
    // and backslashes untouched.
    EXPECT_EQ(args[4], "userid=john \"jd\" doe&password=p\\\"w\\");
    EXPECT_NE(std::find(args.begin(), args.end(), dir.path() + "/my patches\\"), args.end());
    EXPECT_NE(std::find(args.begin(), args.end(), "s \"p\" \\"), args.end());
    EXPECT_NE(std::find(args.begin(), args.end(), "\"Ops Team\" <ops@x.example>"), args.end());
    ExpectJobFilesIntact();
    int exitCode = -1;
    EXPECT_EQ(ReadExitCode(dir.file("kv.log").c_str(), &exitCode), 0);
    // The password's characters must not show up in the report.
    EXPECT_EQ(dir.read("report.html").find("p\\\"w"), std::string::npos);
}

// Each mail value is one argument of the agent, whatever it holds: an empty
// one must not let "25" pass for the server or the password for a destination.
TEST_F(Chain, EveryMailValueIsOneArgumentEmptyOnesIncluded) {
    struct Case {
        const char* name;
        std::vector<const char*> values; // server, sender, destinations..., user, password
    } cases[] = {
        {"all empty", {"", "", "", "", ""}},
        {"empty between others", {"mail.x.example", "", "", "b@x.example", "", "pw"}},
        {"blanks, quotes, backslashes",
         {"mail host", "\"kv\" <kv@x.example>", "c:\\dir\\", "quote\\\"in", "DOM\\u", "\\"}},
    };
    const int actions[] = {ActionMail};
    store.SetActions(1, actions);
    for (const Case& c : cases) {
        const std::vector<const char*>& v = c.values;
        std::vector<const char*> dests(v.begin() + 2, v.end() - 2);
        store.SetSmtpServer(v[0], 25);
        store.SetMailAddresses(v[1], static_cast<int>(dests.size()), dests.data());
        store.SetSmtpAuth(AuthLogin, v[v.size() - 2], v.back());
        WriteJobs();
        EXPECT_EQ(RunNow(), 0u) << c.name;
        // Expected arguments from a_mail on: server, 25, sender, the destinations, -mauth, 2 for
        // AuthLogin, user, password, then -r.
        std::vector<std::string> expected = {"a_mail", v[0], "25", v[1]};
        expected.insert(expected.end(), dests.begin(), dests.end());
        expected.insert(expected.end(), {"-mauth", "2", v[v.size() - 2], v.back(), "-r"});
        std::vector<std::string> args = Lines(dir.read("agent-args"));
        auto at = std::find(args.begin(), args.end(), "a_mail");
        // Guards the slice below for the case where a_mail is missing or arguments were lost.
        ASSERT_LE(expected.size(), static_cast<size_t>(args.end() - at)) << c.name;
        EXPECT_EQ(std::vector<std::string>(at, at + expected.size()), expected) << c.name;
        ExpectJobFilesIntact();
    }
}

TEST_F(Chain, RunnerStatusIsTheAgents) {
    struct Case {
        const char* fail;
        const char* exit;
        DWORD status;
        int lastError;
    } cases[] = {
        {"", "", 0, -1},
        {"110", "", 1, 110},
        {"", "7", 7, -1},
    };
    WriteJobs();
    for (const Case& c : cases) {
        // kv.log keeps every run, so it is deleted first and holds only this run's last error.
        unlink(dir.file("kv.log").c_str());
        setenv("KV_AGENT_FAIL", c.fail, 1);
        setenv("KV_AGENT_EXIT", c.exit, 1);
        EXPECT_EQ(RunNow(), c.status) << c.fail << c.exit;
        EXPECT_EQ(LastErrorCode(dir.file("kv.log").c_str()), c.lastError);
        ExpectJobFilesIntact();
    }
}

TEST_F(Chain, RunnerWithoutInterpreterGivesMinusOneInFull) {
    WriteJobs();
    // Without COMSPEC the runner reports -1 as a full 32-bit status, and the agent never runs, so
    // kv.log is never created.
    unsetenv("COMSPEC");
    EXPECT_EQ(RunNow(), 0xFFFFFFFFu);
    EXPECT_FALSE(dir.exists("kv.log"));
    ExpectJobFilesIntact();
}

// One run of tiskel on its own command file, started when the gate opens,
// with the agent recording its arguments in args-<name> and ending with
// status.
pid_t StartRun(const ProgramDir& dir, const std::string& name, int status, int gate[2]) {
    // The parent returns at once; the child waits on the gate, so all runs start together once
    // every write end is closed.
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    // alarm stops a child stuck at the gate or in its run from blocking the test forever.
    alarm(60);
    // The child closes its own copy of the write end; otherwise its read would never see
    // end-of-file.
    close(gate[1]);
    char go;
    (void)!read(gate[0], &go, 1);
    setenv("KV_AGENT_ARGS", dir.file("args-" + name).c_str(), 1);
    setenv("KV_AGENT_EXIT", std::to_string(status).c_str(), 1);
    setenv("KV_AGENT_PAUSE_MS", "2", 1);
    if (chdir(dir.path().c_str()) == 0)
        execl(dir.file("tiskel").c_str(), "tiskel", ("script-" + name).c_str(), nullptr);
    _exit(127);
}

int StatusOf(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal reports 128 plus the signal number, which cannot match the
    // statuses 10 to 12 that the test expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A scheduled run and a Run Now started at the same moment in one program
// directory: each carries out exactly its own command line and ends with
// its own agent's status, none fails for the other's sake.
TEST_F(Chain, TwoRunsAtOnceEachCarryOutTheirOwnCommandLine) {
    // Each script passes its own userid, so the recorded arguments show whose command line each
    // agent received.
    const std::vector<std::string> names = {"a", "b", "c"};
    for (const std::string& name : names)
        dir.writeScript("korvane -pids handledprods.txt -qh \"userid=" + name +
                            "&password=x\" -du \"http://127.0.0.1:9/\" -r patches -pers 1",
                        "script-" + name);
    // Fifteen rounds give the runs repeated chances to overlap in the shared directory.
    for (int round = 0; round < 15; ++round) {
        SCOPED_TRACE(round);
        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        std::vector<pid_t> runs;
        for (size_t i = 0; i < names.size(); ++i)
            runs.push_back(StartRun(dir, names[i], 10 + static_cast<int>(i), gate));
        // Once the parent closes both ends, no write end remains open, so the children's reads
        // return and the runs begin.
        close(gate[0]);
        close(gate[1]);
        for (size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(StatusOf(runs[i]), 10 + static_cast<int>(i)) << names[i];
            const std::vector<std::string> args = Lines(dir.read("args-" + names[i]));
            EXPECT_NE(std::find(args.begin(), args.end(), "userid=" + names[i] + "&password=x"),
                      args.end())
                << names[i] << ": " << dir.read("args-" + names[i]);
            // Removed so that the next round's check cannot pass on stale arguments.
            unlink(dir.file("args-" + names[i]).c_str());
        }
        EXPECT_FALSE(dir.exists("tmp.bat"));
    }
}

TEST_F(Chain, LongCommandLineRunsWhole) {
    store.SetUserId(std::string(1000, 'u').c_str());
    store.SetPassword(std::string(1000, 'p').c_str(), 0);
    store.SetDownloadDir((dir.path() + "/" + std::string(900, 'd')).c_str(), 'c');
    WriteJobs();
    std::string line = BuildAgentCommandLine(store, kService);
    // The line is longer than 2047 characters, and it must still arrive whole through every layer.
    ASSERT_GT(line.size(), 2047u);
    EXPECT_EQ(RunNow(), 0u);
    EXPECT_EQ(Lines(dir.read("agent-args")), SplitCommandLine(line));
    ExpectJobFilesIntact();
}

} // namespace
