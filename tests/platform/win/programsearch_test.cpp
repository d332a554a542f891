/*
 * Checks FindProgram's search order and filters, and SearchPathA's PATH-only lookup, using files
 * placed in two private temporary directories. SetUp makes one of them the current directory and
 * puts the other first on PATH, ahead of /usr/bin and /bin. A probe name can therefore resolve
 * only inside these directories or the program's own directory. TearDown puts back the saved PATH
 * and directory. Each test writes probe files marked executable or not, then compares the full
 * path returned, where an empty string means nothing was found.
 */
#include "platform/win/programsearch.h"

#include "tempdir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A current directory and a PATH directory of the test's own; restores both.
class ProgramSearch : public ::testing::Test {
  protected:
    void SetUp() override {
        char buf[4096];
        oldDir_ = getcwd(buf, sizeof buf);
        const char* path = std::getenv("PATH");
        // An unset PATH is saved as empty, so TearDown then sets PATH to an empty string instead
        // of leaving it unset.
        oldPath_ = path ? path : "";
        ASSERT_EQ(chdir(cwd_.Path().c_str()), 0);
        // onPath_ comes first, so its probes win over any file of the same name in the system
        // directories.
        setenv("PATH", (onPath_.Path() + ":/usr/bin:/bin").c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", oldPath_.c_str(), 1);
        (void)chdir(oldDir_.c_str());
    }
    TempDir cwd_, onPath_;
    std::string oldDir_, oldPath_;
};

TEST_F(ProgramSearch, CurrentDirectoryComesBeforePath) {
    cwd_.Write("kvprobe", "", true);
    onPath_.Write("kvprobe", "", true);
    onPath_.Write("kvonpath", "", true);
    EXPECT_EQ(FindProgram("kvprobe"), cwd_.File("kvprobe"));
    EXPECT_EQ(FindProgram("kvonpath"), onPath_.File("kvonpath"));
}

TEST_F(ProgramSearch, OwnDirectoryComesFirst) {
    // The pid in the name keeps concurrent test processes apart in the shared program directory,
    // which is not a temporary directory and is not removed automatically.
    std::string name = "kvownprobe" + std::to_string(getpid());
    std::string own = OwnProgramDirectory() + "/" + name;
    cwd_.Write(name, "", true);
    FILE* f = std::fopen(own.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    chmod(own.c_str(), 0755);
    // The result is stored and the file is unlinked before the comparison, so the file is removed
    // whether or not the expectation holds.
    std::string found = FindProgram(name);
    unlink(own.c_str());
    EXPECT_EQ(found, own);
}

TEST_F(ProgramSearch, ExeFallsBackToTheBareName) {
    cwd_.Write("kvtool", "", true);
    onPath_.Write("kvboth.exe", "", true);
    onPath_.Write("kvboth", "", true);
    // kvtool.exe does not exist, so the search falls back to kvtool without the suffix. The
    // upper-case name finds nothing, so neither the lookup nor the fallback ignores case.
    EXPECT_EQ(FindProgram("kvtool.exe"), cwd_.File("kvtool"));
    EXPECT_EQ(FindProgram("KVTOOL.EXE"), "");
    // When both files exist, the name as given wins over the bare one.
    EXPECT_EQ(FindProgram("kvboth.exe"), onPath_.File("kvboth.exe"));
}

TEST_F(ProgramSearch, SkipsWhatIsNotAProgram) {
    cwd_.Write("kvdata", "", false);
    onPath_.Write("kvdata", "", true);
    // The non-executable file in the current directory is passed over instead of ending the
    // search.
    EXPECT_EQ(FindProgram("kvdata"), onPath_.File("kvdata"));
    EXPECT_EQ(FindProgram("kvmissing"), "");
    EXPECT_EQ(FindProgram(""), "");
}

TEST_F(ProgramSearch, NameWithSlashIsAPath) {
    cwd_.Write("kvlocal", "", true);
    onPath_.Write("kvlocal", "", true);
    // A name containing a slash is returned as given when it exists, with no search of PATH or any
    // directory.
    EXPECT_EQ(FindProgram("./kvlocal"), "./kvlocal");
    EXPECT_EQ(FindProgram("./kvnothere"), "");
}

TEST_F(ProgramSearch, SearchPathLooksOnPathOnly) {
    cwd_.Write("kvsched", "", false);
    onPath_.Write("kvsched", "", false);
    char buffer[260];
    char* filePart = nullptr;
    // Unlike FindProgram, SearchPathA with a null path skips the current directory and does not
    // require the executable bit: both copies are plain files, and the one on PATH is found. It
    // returns the length written, and filePart points at the name inside buffer.
    unsigned long n = SearchPathA(nullptr, "kvsched", nullptr, sizeof buffer, buffer, &filePart);
    EXPECT_EQ(std::string(buffer, n), onPath_.File("kvsched"));
    EXPECT_STREQ(filePart, "kvsched");
    EXPECT_EQ(SearchPathA(nullptr, "kvnone", nullptr, sizeof buffer, buffer, nullptr), 0u);
}

} // namespace
