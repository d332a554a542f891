// The job chain run by root refuses every program and batch file that another
// account could have replaced, at the step that would start it: the starter,
// cmd for "agent.bat", "tmp.bat" and the programs named in them, tiskel for
// the interpreter. A sticky directory that others may write lets no one
// replace root's files and passes.
#include "progdir.h"
#include "throwaway.h"

#include "platform/cmd/batchfile.h"
#include "platform/win/childrun.h"
#include "platform/win/cmdline.h"
#include "platform/win/lasterror.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Runs a command line in dir with its standard error in a file; the exit
// status, 128 plus the signal for one that killed it.
int RunCapturingErrors(const std::string& commandLine,
                       const std::string& dir,
                       const std::string& errors) {
    std::vector<std::string> words = SplitCommandLine(commandLine);
    pid_t pid = fork();
    if (pid == 0) {
        alarm(60);
        if (chdir(dir.c_str()) != 0 || !freopen(errors.c_str(), "w", stderr))
            _exit(126);
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class RootChain : public ::testing::Test {
  protected:
    void SetUp() override {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root: the check is root's, and it makes an account";
        account = std::make_unique<ThrowAwayAccount>("kvroot");
        ASSERT_TRUE(account->Made());
    }
    void TearDown() override { unsetenv("COMSPEC"); }
    TempDir scratch;
    std::unique_ptr<ThrowAwayAccount> account;
};

// A program directory holding copies of the programs, so that each finds
// the next beside itself, and the job files of one agent run.
void PrepareCopies(const ProgramDir& dir) {
    for (const char* program : {"cmd", "tiskel", "korvane"}) {
        fs::remove(dir.file(program));
        fs::copy_file(std::string(KV_PROG_DIR) + "/" + program, dir.file(program));
    }
    dir.write("agent.bat", "tiskel scriptdata\r\necho off\r\ncls\r\n");
    dir.writeScript("korvane -pids handledprods.txt -qh \"userid=u&password=p\" "
                    "-du \"http://127.0.0.1:9/\" -r patches -pers 1");
    dir.write("handledprods.txt", "Handled product list\r\n");
}

TEST_F(RootChain, EachStepRefusesWhatAnotherAccountCouldHaveReplaced) {
    const uid_t other = account->Uid();
    struct Case {
        const char* what;
        std::function<void(const ProgramDir&)> change;
        bool buildsCmd;      // the first cmd is the build's, outside the directory
        int status;          // the 8 bits a parent of another kind sees
        std::string refusal; // with <dir> for the directory, empty when it runs
    } cases[] = {
        {"root's own directory", [](const ProgramDir&) {}, false, 0, ""},
        {"a sticky directory that others may write",
         [](const ProgramDir& d) { chmod(d.path().c_str(), 01777); },
         false,
         0,
         ""},
        {"agent.bat in a directory its group may write",
         [](const ProgramDir& d) { chmod(d.path().c_str(), 0775); },
         true,
         kProgramNotFound & 0xFF,
         "cmd: refused to run \"agent.bat\" as root: \"<dir>\" may be written by other accounts"},
        {"a runner of another account",
         [other](const ProgramDir& d) { chown(d.file("tiskel").c_str(), other, 0); },
         false,
         kProgramNotFound & 0xFF,
         "cmd: refused to run \"<dir>/tiskel\" as root: \"<dir>/tiskel\" belongs to another "
         "account"},
        {"an agent its group may write",
         [](const ProgramDir& d) { chmod(d.file("korvane").c_str(), 0775); },
         false,
         kProgramNotFound & 0xFF,
         "cmd: refused to run \"<dir>/korvane\" as root: \"<dir>/korvane\" may be written by "
         "other accounts"},
        {"an interpreter in a directory everyone may write",
         [](const ProgramDir& d) {
             mkdir(d.file("open").c_str(), 0777);
             chmod(d.file("open").c_str(), 0777);
             fs::copy_file(d.file("cmd"), d.file("open/cmd"));
             setenv("COMSPEC", d.file("open/cmd").c_str(), 1);
         },
         false,
         255,
         "tiskel: refused to run \"<dir>/open/cmd\" as root: \"<dir>/open\" may be written by "
         "other accounts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramDir dir;
        PrepareCopies(dir);
        setenv("COMSPEC", dir.file("cmd").c_str(), 1);
        c.change(dir);
        const std::string cmd = c.buildsCmd ? std::string(KV_PROG_DIR) + "/cmd" : dir.file("cmd");
        const std::string errors = scratch.File("errors");
        const int status = RunCapturingErrors(cmd + " /c agent.bat", dir.path(), errors);
        std::string said = ReadWholeFile(errors);
        unlink(errors.c_str());
        std::string expected = c.refusal;
        for (size_t at; (at = expected.find("<dir>")) != std::string::npos;)
            expected.replace(at, 5, dir.path());
        EXPECT_EQ(status, c.status) << said;
        if (expected.empty())
            EXPECT_EQ(said, "");
        else
            EXPECT_NE(said.find(expected + "\n"), std::string::npos) << said;
        EXPECT_EQ(dir.exists("kv.log"), expected.empty());
        EXPECT_FALSE(dir.exists("tmp.bat"));
        chmod(dir.path().c_str(), 0700);
    }
}

// The first step, as the console takes it: a cmd in a directory its group
// may write is not started, and the refusal says why.
TEST_F(RootChain, TheStarterRefusesAnInterpreterInADirectoryOthersMayWrite) {
    ProgramDir dir;
    PrepareCopies(dir);
    setenv("COMSPEC", dir.file("cmd").c_str(), 1);
    chmod(dir.path().c_str(), 0770);
    ChildStart start;
    start.commandLine = dir.file("cmd") + " /c agent.bat";
    start.currentDirectory = dir.path().c_str();
    PROCESS_INFORMATION process{};
    EXPECT_FALSE(StartChild(start, process));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(StartRefusal(),
              "refused to run \"" + dir.file("cmd") + "\" as root: \"" + dir.path() +
                  "\" may be written by other accounts");
    chmod(dir.path().c_str(), 0700);
    EXPECT_TRUE(StartChild(start, process));
    EXPECT_EQ(StartRefusal(), "");
    EXPECT_EQ(WaitAndRelease(process), 0u);
}

} // namespace
