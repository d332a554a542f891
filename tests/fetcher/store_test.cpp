// Where a downloaded document ends up when its name is awkward.

#include "support/fendlerun.h"
#include "support/peers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kAnswer[] = "HTTP/1.0 200 OK\r\n\r\nnew version";

TEST(Store, ADocumentThatCannotTakeItsNameStaysInTheBodyFileWith201) {
    ScriptedPeer peer({{{kAnswer}}});
    TempDir dir;
    FendleRun run =
        RunFendle(dir.Path(), {LocalUrl(peer.Port(), "/doc.txt"), "-fn", "missing/doc.txt"});
    EXPECT_EQ(run.status, 201);
    EXPECT_EQ(run.out, "HTTP Connection Error: 201, 2, Error when storing document.");
    EXPECT_EQ(ReadFile(dir.File("fendle.bd")), "new version");
}

TEST(Store, AnEmptyLocalNameKeepsTheDocumentInTheBodyFile) {
    ScriptedPeer peer({{{kAnswer}}});
    TempDir dir;
    FendleRun run = RunFendle(dir.Path(), {LocalUrl(peer.Port(), "/folder/")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"fendle.bd"});
    EXPECT_EQ(ReadFile(dir.File("fendle.bd")), "new version");
}

TEST(Store, ANameOnAnotherFileSystemGetsACopyThatReplacesTheOlderFile) {
    TempDir dir;
    struct stat work, shm;
    if (stat(dir.Path().c_str(), &work) != 0 || stat("/dev/shm", &shm) != 0 ||
        work.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    // The value of -fn loses its case, so the folder name has none.
    std::string other = "/dev/shm/fendle-store-" + std::to_string(getpid());
    ASSERT_EQ(mkdir(other.c_str(), 0700), 0);
    std::string target = other + "/doc.txt";
    WriteFile(target, "older version");
    ScriptedPeer peer({{{kAnswer}}});
    FendleRun run = RunFendle(dir.Path(), {LocalUrl(peer.Port(), "/doc.txt"), "-fn", target});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(ReadFile(target), "new version");
    EXPECT_EQ(ListFolder(other), std::vector<std::string>{"doc.txt"});
    EXPECT_TRUE(ListFolder(dir.Path()).empty());
    unlink(target.c_str());
    rmdir(other.c_str());
}

} // namespace
