// The work files "fendle.hd" and "fendle.bd": a failure to open them counts,
// a link planted at their names is never written through, and two runs in
// one folder never mix their documents.

#include "support/fendlerun.h"
#include "support/peers.h"
#include "waituntil.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace FetchErrors;

const std::string kOlder = "older version";

TEST(WorkFiles, AWorkFileThatCannotBeOpenedEndsWith201AndKeepsTheOlderFile) {
    ScriptedPeer peer({{{"HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nnew"}}});
    const struct {
        const char* name;
        int error; // what opening it gives
    } cases[] = {
        {"fendle.hd", EISDIR}, // a folder in the way
        {"fendle.bd", EISDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteWholeFile(dir.File("doc.txt"), kOlder);
        ASSERT_EQ(mkdir(dir.File(c.name).c_str(), 0755), 0);
        FendleRun run = RunFendle(dir.Path(), {LocalUrl(peer.Port(), "/doc.txt")});
        EXPECT_EQ(run.status, kWritingWorkFile.code);
        EXPECT_EQ(run.out, HttpErrorLine(kWritingWorkFile, c.error));
        EXPECT_EQ(ReadWholeFile(dir.File("doc.txt")), kOlder);
    }
}

TEST(WorkFiles, ALinkAtAWorkFileIsNeverWrittenThrough) {
    ScriptedPeer peer({{{"HTTP/1.0 404 Not Found\r\n\r\nthe error page"}}});
    for (const char* name : {"fendle.bd", "fendle.hd"}) {
        SCOPED_TRACE(name);
        TempDir dir, elsewhere;
        const std::string target = elsewhere.File("precious");
        WriteWholeFile(target, "precious content");
        ASSERT_EQ(symlink(target.c_str(), dir.File(name).c_str()), 0);
        FendleRun run = RunFendle(dir.Path(), {LocalUrl(peer.Port(), "/doc.txt")});
        EXPECT_EQ(run.status, kWritingWorkFile.code);
        EXPECT_EQ(run.out, HttpErrorLine(kWritingWorkFile, ELOOP));
        EXPECT_EQ(ReadWholeFile(target), "precious content");
    }
}

// The first run sends its megabyte slowly; the second, started meanwhile in
// the same folder, waits for it and then stores its own document.
TEST(WorkFiles, TwoRunsInOneFolderEachStoreTheirOwnDocument) {
    const std::string first(1000000, 'a'), second(2000, 'b');
    std::vector<std::string> slow{"HTTP/1.0 200 OK\r\nContent-Length: 1000000\r\n\r\n"};
    for (size_t sent = 0; sent < first.size(); sent += 50000)
        slow.push_back(first.substr(sent, 50000));
    ScriptedPeer slowPeer({{slow, 0, 0.05}});
    ScriptedPeer quickPeer({{{"HTTP/1.0 200 OK\r\n\r\n" + second}}});
    TempDir dir;
    FendleProcess one(dir.Path(), {LocalUrl(slowPeer.Port(), "/a"), "-fn", "one.bin"});
    // The second run starts while the first is inside its body.
    ASSERT_TRUE(
        WaitUntil([&] { return FileExists(dir.File("fendle.bd")); }, std::chrono::seconds(10)));
    FendleProcess two(dir.Path(), {LocalUrl(quickPeer.Port(), "/b"), "-fn", "two.bin"});
    FendleRun runTwo = two.Wait(60);
    FendleRun runOne = one.Wait(60);
    EXPECT_EQ(runOne.status, 0) << runOne.out;
    EXPECT_EQ(runTwo.status, 0) << runTwo.out;
    EXPECT_TRUE(ReadWholeFile(dir.File("one.bin")) == first) << "the first document is mixed";
    EXPECT_TRUE(ReadWholeFile(dir.File("two.bin")) == second) << "the second document is mixed";
    EXPECT_EQ(ListFolder(dir.Path()), (std::vector<std::string>{"one.bin", "two.bin"}));
}

// The head is on disk once it has arrived: a run killed during the body
// leaves it in "fendle.hd" for whoever looks into what happened.
TEST(WorkFiles, AKilledRunLeavesTheHeadThatArrived) {
    const std::string head = "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n";
    ScriptedPeer peer({{{head + "part of it"}, 20}});
    TempDir dir;
    FendleProcess fendle(dir.Path(), {LocalUrl(peer.Port(), "/doc.txt")});
    WaitUntil([&] { return ReadWholeFile(dir.File("fendle.hd")) == head; },
              std::chrono::seconds(5));
    fendle.Signal(SIGKILL);
    FendleRun run = fendle.Wait(10);
    EXPECT_EQ(run.signal, SIGKILL);
    EXPECT_EQ(ReadWholeFile(dir.File("fendle.hd")), head);
}

} // namespace
