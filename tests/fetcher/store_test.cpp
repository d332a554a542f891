// Where a downloaded document ends up when its name is awkward.

#include "support/fendlerun.h"
#include "support/fiforeader.h"
#include "support/peers.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace FetchErrors;

// The answer has no Content-Length, so the body "new version" ends when the peer closes the
// connection.
const char kAnswer[] = "HTTP/1.0 200 OK\r\n\r\nnew version";

// The folder named by -fn does not exist, so the final store fails with ENOENT, and the body is
// expected to stay in fendle.bd.
TEST(Store, ADocumentThatCannotTakeItsNameStaysInTheBodyFileWith201) {
    // A single answer made of one chunk, which every connection to this peer receives.
    ScriptedPeer peer({{{kAnswer}}});
    TempDir dir;
    FendleRun run =
        RunFendle(dir.Path(), {LocalUrl(peer.Port(), "/doc.txt"), "-fn", "missing/doc.txt"});
    EXPECT_EQ(run.status, kStoringDocument.code);
    EXPECT_EQ(run.out, HttpErrorLine(kStoringDocument, ENOENT));
    EXPECT_EQ(ReadWholeFile(dir.File("fendle.bd")), "new version");
}

// A path ending in "/" gives no local name, so the run succeeds and leaves the document in
// fendle.bd alone, with no header file beside it.
TEST(Store, AnEmptyLocalNameKeepsTheDocumentInTheBodyFile) {
    ScriptedPeer peer({{{kAnswer}}});
    TempDir dir;
    FendleRun run = RunFendle(dir.Path(), {LocalUrl(peer.Port(), "/folder/")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"fendle.bd"});
    EXPECT_EQ(ReadWholeFile(dir.File("fendle.bd")), "new version");
}

// A rename cannot cross file systems, so the document has to be copied. The older file must be
// replaced, nothing may be left beside it, and the work folder must end up empty.
TEST(Store, ANameOnAnotherFileSystemGetsACopyThatReplacesTheOlderFile) {
    TempDir dir;
    struct stat work, shm;
    // The test is skipped when either stat fails or /dev/shm lies on the same device as the work
    // folder, since then no copy would be made.
    if (stat(dir.Path().c_str(), &work) != 0 || stat("/dev/shm", &shm) != 0 ||
        work.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    // The pid in the name keeps concurrent test processes apart.
    std::string other = "/dev/shm/fendle-store-" + std::to_string(getpid());
    ASSERT_EQ(mkdir(other.c_str(), 0700), 0);
    std::string target = other + "/doc.txt";
    WriteWholeFile(target, "older version");
    ScriptedPeer peer({{{kAnswer}}});
    FendleRun run = RunFendle(dir.Path(), {LocalUrl(peer.Port(), "/doc.txt"), "-fn", target});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(ReadWholeFile(target), "new version");
    EXPECT_EQ(ListFolder(other), std::vector<std::string>{"doc.txt"});
    EXPECT_TRUE(ListFolder(dir.Path()).empty());
    // The folder under /dev/shm is not a TempDir, so it is removed by hand; the EXPECT checks
    // above do not return early, so this cleanup always runs.
    unlink(target.c_str());
    rmdir(other.c_str());
}

// The name keeps its case: "Reports" is not "reports".
TEST(Store, TheLocalNameKeepsItsCase) {
    // The name given after -FN must be stored with its own case, inside a folder of that exact
    // case.
    ScriptedPeer peer({{{kAnswer}}});
    TempDir dir;
    // The folder is created first, because storing into a missing folder fails, as the first test
    // shows.
    ASSERT_EQ(mkdir(dir.File("Reports").c_str(), 0755), 0);
    FendleRun run = RunFendle(dir.Path(), {LocalUrl(peer.Port(), "/q1"), "-FN", "Reports/Q1.bin"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(ReadWholeFile(dir.File("Reports/Q1.bin")), "new version");
}

// A FIFO named as the target must receive the document through itself, and must still be a FIFO
// afterwards rather than a replaced regular file.
TEST(Store, ATargetThatIsNoRegularFileIsWrittenThroughAndNeverReplaced) {
    ScriptedPeer peer({{{kAnswer}}});
    TempDir dir;
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    {
        // The reader opens the FIFO before the run starts, so the program's open for writing finds
        // a reader.
        FifoReader reader(fifo);
        FendleRun run = RunFendle(dir.Path(), {LocalUrl(peer.Port(), "/doc.txt"), "-fn", "pipe"});
        EXPECT_EQ(run.status, 0) << run.out;
        // Called after the run has ended, so everything the program wrote has arrived by the time
        // Finish collects it.
        EXPECT_EQ(reader.Finish(), "new version");
    }
    struct stat info;
    // lstat looks at the entry itself, so a regular file or link put in its place would show up.
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO was replaced";
    // Nothing else may remain, not even the work files.
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"pipe"});
}

// When the target cannot be opened for writing, the run ends with kStoringDocument and that errno,
// the target is left unchanged and the body stays in fendle.bd. A folder gives EISDIR, and opening
// a FIFO without a reader for writing without blocking gives ENXIO.
TEST(Store, ATargetThatCannotTakeTheDocumentEndsWith201AndStaysAsItWas) {
    const struct {
        const char* name;
        bool folder; // else a FIFO that nobody reads
        int error;
    } cases[] = {
        {"a folder", true, EISDIR},
        {"a FIFO without reader", false, ENXIO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPeer peer({{{kAnswer}}});
        TempDir dir;
        const std::string target = dir.File("target");
        ASSERT_EQ(c.folder ? mkdir(target.c_str(), 0755) : mkfifo(target.c_str(), 0600), 0);
        // The 20-second limit means a run that blocked on the FIFO would be killed and fail the
        // status check instead of holding up the suite.
        FendleRun run =
            RunFendle(dir.Path(), {LocalUrl(peer.Port(), "/doc.txt"), "-fn", "target"}, 20);
        EXPECT_EQ(run.status, kStoringDocument.code);
        EXPECT_EQ(run.out, HttpErrorLine(kStoringDocument, c.error));
        struct stat info;
        ASSERT_EQ(lstat(target.c_str(), &info), 0);
        // A folder must still be a folder afterwards, and the FIFO must still not be one.
        EXPECT_EQ(S_ISDIR(info.st_mode), c.folder);
        EXPECT_EQ(ReadWholeFile(dir.File("fendle.bd")), "new version");
    }
}

} // namespace
