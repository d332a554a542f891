#include "platform/posix/replacefile.h"

#include "filesizelimit.h"
#include "tempdir.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.insert(entry->d_name);
        closedir(dir);
    }
    return names;
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

const char kOld[] = "old line\r\nsecond old line\r\n";

struct ReplaceCase {
    const char* name;
    const char* target; // in the test's folder
    ReplaceOptions options;
    int expected; // 0 or the error number
};

// A replacement that succeeds leaves the new bytes alone under the name, with
// the mode asked for; one that fails leaves the old file byte for byte. Either
// way no temporary file stays.
TEST(ReplaceFileAtomically, ReplacesWholeOrLeavesTheOldFile) {
    const mode_t mask = umask(022);
    const ReplaceCase cases[] = {
        {"an existing file", "settings.txt", {0600, false, false}, 0},
        {"a new file", "new.txt", {0640, false, false}, 0},
        {"durable and locked", "settings.txt", {0666, true, true}, 0},
        {"the target is a folder", "folder", {0600, false, false}, EISDIR},
        {"the folder does not exist", "missing/settings.txt", {0600, false, false}, ENOENT},
        {"the folder is a file", "settings.txt/inner", {0600, false, false}, ENOTDIR},
    };
    const std::string bytes(10000, 'n');
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.Write("settings.txt", kOld);
        mkdir(dir.File("folder").c_str(), 0755);
        dir.Write("folder/inside", kOld);
        const std::set<std::string> before = Names(dir.Path());
        const std::string target = dir.File(c.target);

        EXPECT_EQ(ReplaceFileAtomically(target, bytes, c.options), c.expected);

        std::set<std::string> expected = before;
        expected.insert(c.target);
        if (c.expected == 0) {
            EXPECT_EQ(dir.Read(c.target), bytes);
            EXPECT_EQ(ModeOf(target), c.options.mode & ~022);
            EXPECT_EQ(Names(dir.Path()), expected);
        } else {
            EXPECT_EQ(dir.Read("settings.txt"), kOld);
            EXPECT_EQ(dir.Read("folder/inside"), kOld);
            EXPECT_EQ(Names(dir.Path()), before);
            EXPECT_EQ(Names(dir.File("folder")), std::set<std::string>{"inside"});
        }
    }
    umask(mask);
}

// A write that stops short of all the bytes fails the replacement.
TEST(ReplaceFileAtomically, AShortWriteLeavesTheOldFile) {
    TempDir dir;
    dir.Write("settings.txt", kOld);
    {
        FileSizeLimit limit(4096);
        EXPECT_EQ(ReplaceFileAtomically(dir.File("settings.txt"), std::string(10000, 'n')), EFBIG);
    }
    EXPECT_EQ(dir.Read("settings.txt"), kOld);
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"settings.txt"});
}

bool HeldByAnother(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool held = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (fd >= 0)
        close(fd);
    return held;
}

// A locked temporary file is held from the start until it has the target's
// name, closed descriptor or not; then nothing holds the target. A file that
// is never committed goes, and so does one whose commit fails.
TEST(ReplacementFile, LockedUntilNamedAndRemovedUnlessCommitted) {
    TempDir dir;
    dir.Write("kv.txt", kOld);
    ReplaceOptions locked;
    locked.locked = true;
    {
        ReplacementFile file(dir.File("kv.txt"), locked);
        ASSERT_GE(file.Fd(), 0);
        EXPECT_EQ(file.TemporaryName().rfind(dir.File("kv.txt."), 0), 0u);
        EXPECT_TRUE(HeldByAnother(file.TemporaryName()));
        ASSERT_EQ(write(file.Fd(), "new\r\n", 5), 5);
        EXPECT_EQ(file.Commit(), 0);
        EXPECT_FALSE(HeldByAnother(dir.File("kv.txt")));
        EXPECT_EQ(file.Commit(), EBADF) << "only once";
    }
    EXPECT_EQ(dir.Read("kv.txt"), "new\r\n");
    {
        ReplacementFile file(dir.File("kv.txt"), ReplaceOptions(), dir.File(".own-XXXXXX"));
        ASSERT_GE(file.Fd(), 0);
        EXPECT_EQ(file.TemporaryName().rfind(dir.File(".own-"), 0), 0u);
        ASSERT_EQ(write(file.Fd(), "lost", 4), 4);
    }
    EXPECT_EQ(dir.Read("kv.txt"), "new\r\n");
    mkdir(dir.File("kv.txt.d").c_str(), 0755);
    {
        ReplacementFile file(dir.File("kv.txt.d"), ReplaceOptions(), dir.File("kv.txt.XXXXXX"));
        EXPECT_EQ(file.Commit(), EISDIR);
    }
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"kv.txt", "kv.txt.d"}));
}

// The umask is the process's: replacing a file in one thread must never
// leave the files another thread makes meanwhile without it.
TEST(ReplaceFile, OtherThreadsKeepTheUmaskMeanwhile) {
    TempDir dir;
    const mode_t before = umask(022);
    std::atomic<bool> stop{false};
    std::thread replacing([&] {
        ReplaceOptions shared;
        shared.mode = 0644;
        while (!stop)
            ReplaceFileAtomically(dir.File("kv.txt"), "x", shared);
    });
    int unmasked = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::string name = dir.File("made");
        close(open(name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0666));
        unmasked += (ModeOf(name) & 022) != 0;
        unlink(name.c_str());
    }
    stop = true;
    replacing.join();
    umask(before);
    EXPECT_EQ(unmasked, 0);
}

} // namespace
