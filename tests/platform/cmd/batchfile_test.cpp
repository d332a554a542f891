#include "platform/cmd/batchfile.h"

#include "platform/win/childrun.h"
#include "tempdir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string kHelper = KV_CHILD_HELPER;

std::string Contents(FILE* f) {
    std::string text;
    std::rewind(f);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    return text;
}

// Runs a batch text in a private directory, "H" standing for the helper.
struct Batch {
    TempDir dir;
    int status = -12345;
    std::string out, err;

    explicit Batch(std::string text) {
        for (size_t at; (at = text.find("H ")) != std::string::npos;)
            text.replace(at, 1, kHelper);
        char old[4096];
        EXPECT_NE(getcwd(old, sizeof old), nullptr);
        EXPECT_EQ(chdir(dir.Path().c_str()), 0);
        FILE* o = std::tmpfile();
        FILE* e = std::tmpfile();
        status = RunBatchText(text, o, e);
        out = Contents(o);
        err = Contents(e);
        std::fclose(o);
        std::fclose(e);
        EXPECT_EQ(chdir(old), 0);
    }
};

struct BatchCase {
    const char* text;
    int status;
    const char* argsFile; // what "H args a ..." wrote, or null
};

// Each shape of batch file; the status is that of the last program run.
const BatchCase kCases[] = {
    {"", 0, nullptr},
    {"H args a x\r\nH report 301\r\n", 301, "x\n"},
    {"H report 5\nH args a y\nH report 7", 7, "y\n"},
    {"echo off\r\n@rem H report 9\r\n\r\n   \r\ncls\r\nH report 3", 3, nullptr},
    {"H report -1\r\nrem done\r\necho off\r\ncls\r\n", -1, nullptr},
    {"H report 4\r\n@  H args a \"two words\" c\\\"d e\\ \r\n", 0, "two words\nc\"d\ne\\\n"},
    {"H args a x&y |z >redirected %TEMP%", 0, "x&y\n|z\n>redirected\n%TEMP%\n"},
    {"kv-missing-program -x\r\n", kProgramNotFound, nullptr},
    {"kv-missing-program\r\nH report 2", 2, nullptr},
    {"REM upper case\r\nECHO OFF\r\nH report 6\r\n", 6, nullptr},
};

TEST(BatchFile, ShapesAndStatuses) {
    for (const BatchCase& c : kCases) {
        Batch batch(c.text);
        EXPECT_EQ(batch.status, c.status) << c.text;
        if (c.argsFile) {
            EXPECT_EQ(batch.dir.Read("a"), c.argsFile) << c.text;
        }
    }
}

// Every construct by which a shell would start a second program or open a
// file: none may, and the one program gets each word as it stands.
TEST(BatchFile, MetacharactersStartNothing) {
    Batch batch("H args a x;touch semi &touch amp |touch pipe && touch and || touch or"
                " $(touch subst) `touch tick` >out 2>err <in");
    EXPECT_EQ(batch.status, 0);
    EXPECT_EQ(batch.err, "");
    EXPECT_EQ(batch.dir.Read("a"),
              "x;touch\nsemi\n&touch\namp\n|touch\npipe\n&&\ntouch\nand\n||\ntouch\nor\n"
              "$(touch\nsubst)\n`touch\ntick`\n>out\n2>err\n<in\n");
    std::vector<std::string> made;
    for (const auto& entry : std::filesystem::directory_iterator(batch.dir.Path()))
        made.push_back(entry.path().filename().string());
    EXPECT_EQ(made, std::vector<std::string>{"a"});
}

TEST(BatchFile, EchoingFollowsEchoOffAndAt) {
    Batch on("H report 0\r\necho off\r\nH report 1\r\necho on\r\n@H report 2\r\nH report 3");
    EXPECT_NE(on.out.find(">" + kHelper + " report 0\n"), std::string::npos) << on.out;
    EXPECT_NE(on.out.find(">echo off\n"), std::string::npos);
    EXPECT_EQ(on.out.find("report 1"), std::string::npos);
    EXPECT_EQ(on.out.find("report 2"), std::string::npos);
    EXPECT_NE(on.out.find("report 3"), std::string::npos);
    Batch quiet("@echo off\r\nH report 0\r\ncls\r\nrem x\r\n");
    EXPECT_EQ(quiet.out, "");
}

TEST(BatchFile, ProgramNotFoundGivesOneLine) {
    Batch batch("@echo off\r\nkv-missing-program a b\r\n");
    EXPECT_EQ(batch.status, kProgramNotFound);
    EXPECT_EQ(batch.err, "cmd: program not found: kv-missing-program\n");
}

TEST(BatchFile, LinesKeepTheirTextWithoutLineEnds) {
    EXPECT_EQ(BatchLines("a\r\nb\n\r\nc"), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(BatchLines("a\r\n"), (std::vector<std::string>{"a"}));
}

// The real program, started as the system starts it.
DWORD RunIn(const std::string& line, const std::string& dir) {
    ChildStart start;
    start.commandLine = line;
    start.currentDirectory = dir.c_str();
    DWORD status = 0xDEADBEEF;
    EXPECT_TRUE(RunChild(start, status)) << line;
    return status;
}

DWORD RunCmd(const std::string& arguments, const std::string& dir) {
    return RunIn(std::string(KV_PROG_DIR) + "/cmd " + arguments, dir);
}

TEST(CmdProgram, RunsSlashCFileWithFullStatus) {
    TempDir dir;
    dir.Write("job.bat", "@echo off\r\n" + kHelper + " report 301\r\n");
    EXPECT_EQ(RunCmd("/c job.bat", dir.Path()), 301u);
    EXPECT_EQ(RunCmd("/C job.bat", dir.Path()), 301u);
    EXPECT_EQ(RunCmd("/c missing.bat", dir.Path()), DWORD(kProgramNotFound));
    EXPECT_EQ(RunCmd("job.bat", dir.Path()), 1u);
}

// Whoever could write the batch file, or put another file in its place of
// their own, would have their lines run with the caller's rights: only a file
// of the caller (or root) that no one else may write is run, and it is read
// through the one descriptor that was checked.
TEST(CmdProgram, RunsOnlyABatchFileNoOtherAccountCouldHaveWritten) {
    TempDir dir;
    struct Case {
        const char* what;
        mode_t mode;
        uid_t owner;
        DWORD status;
    } cases[] = {
        {"the caller's own", 0600, geteuid(), 301},
        {"writable by its group", 0620, geteuid(), kProgramNotFound},
        {"writable by everyone", 0606, geteuid(), kProgramNotFound},
        {"another account's", 0644, 65534, kProgramNotFound},
    };
    for (const Case& c : cases) {
        if (c.owner != geteuid() && geteuid() != 0)
            continue; // only root can give a file away
        const std::string job = dir.Write("job.bat", "@echo off\r\n" + kHelper + " report 301\r\n");
        ASSERT_EQ(chmod(job.c_str(), c.mode), 0);
        ASSERT_EQ(chown(job.c_str(), c.owner, static_cast<gid_t>(-1)), 0);
        EXPECT_EQ(RunCmd("/c job.bat", dir.Path()), c.status) << c.what;
        std::filesystem::remove(job);
    }
}

// A parent that ignores SIGCHLD hands that on through exec: the system then
// reaps the children itself and a wait for one fails.
TEST(CmdProgram, KeepsTheStatusWhenStartedWithChildSignalIgnored) {
    TempDir dir;
    struct Case {
        std::string command;
        DWORD status;
    } cases[] = {{kHelper + " report 301", 301}, {kHelper + " exit 7", 7}};
    for (const Case& c : cases) {
        dir.Write("job.bat", "@echo off\r\n" + c.command + "\r\n");
        std::string line =
            "/bin/bash -c \"trap '' CHLD; exec " + std::string(KV_PROG_DIR) + "/cmd /c job.bat\"";
        EXPECT_EQ(RunIn(line, dir.Path()), c.status) << c.command;
    }
}

} // namespace
