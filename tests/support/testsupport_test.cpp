// The shared test helpers: a temporary directory is private, real and gone
// afterwards; loopback ports are free or listening as promised; a peer
// process is reachable once started and gone once stopped; a wait ends when
// its condition holds or at its deadline.

#include "files.h"
#include "loopback.h"
#include "peerprocess.h"
#include "tempdir.h"
#include "waituntil.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(TempDir, IsUniqueRealAndRemovedWithItsContents) {
    std::string kept;
    {
        TempDir a("kv-support test-");
        TempDir b("kv-support test-");
        EXPECT_NE(a.Path(), b.Path());
        EXPECT_EQ(a.Path().rfind('/') + 1, a.Path().find("kv-support test-")) << a.Path();
        char real[PATH_MAX];
        ASSERT_NE(realpath(a.Path().c_str(), real), nullptr);
        EXPECT_EQ(a.Path(), real);
        a.Write("data", std::string("a\r\n\0b", 5));
        EXPECT_EQ(a.Read("data"), std::string("a\r\n\0b", 5));
        ASSERT_EQ(mkdir(a.File("sub").c_str(), 0700), 0);
        a.Write("sub/run", "#!/bin/sh\n", true);
        EXPECT_EQ(access(a.File("sub/run").c_str(), X_OK), 0);
        EXPECT_TRUE(a.Exists("sub/run"));
        EXPECT_FALSE(a.Exists("none"));
        kept = a.Path();
    }
    EXPECT_FALSE(FileExists(kept));
}

TEST(TempDir, ALinkedBaseGivesTheRealPath) {
    TempDir real("kv-base-");
    ASSERT_EQ(mkdir(real.File("target").c_str(), 0700), 0);
    ASSERT_EQ(symlink(real.File("target").c_str(), real.File("link").c_str()), 0);
    TempDir inside("kv-inner-", real.File("link"));
    EXPECT_EQ(inside.Path().rfind(real.File("target") + "/kv-inner-", 0), 0u) << inside.Path();
}

TEST(Loopback, AListenerAcceptsAndAFreePortDoesNot) {
    int port = 0;
    int listener = ListenOnLoopback(4, &port);
    ASSERT_GE(listener, 0);
    EXPECT_GT(port, 0);
    EXPECT_TRUE(LoopbackAccepts(port));
    close(listener);
    EXPECT_FALSE(LoopbackAccepts(port));
    const int free = FreeLoopbackPort();
    EXPECT_GT(free, 0);
    EXPECT_FALSE(LoopbackAccepts(free));
    EXPECT_FALSE(AwaitLoopbackPort(free, std::chrono::milliseconds(100)));
}

// A peer that listens on a port of its own, prints it, and serves until its
// input closes, or, with ignoreInput, until it is signalled.
std::vector<std::string> Listener(bool ignoreInput) {
    return {"/usr/bin/python3",
            "-u",
            "-c",
            std::string("import socket,sys,time\n"
                        "s=socket.socket()\n"
                        "s.bind(('127.0.0.1',0))\n"
                        "s.listen()\n"
                        "print(s.getsockname()[1])\n") +
                (ignoreInput ? "time.sleep(600)\n" : "sys.stdin.read()\n")};
}

TEST(PeerProcess, IsReachableOnceStartedAndGoneOnceStopped) {
    for (bool holdInput : {true, false}) {
        TempDir dir;
        PeerProcess peer(Listener(!holdInput), dir.File("out"), holdInput);
        const int port = peer.ReadPort(std::chrono::seconds(20));
        ASSERT_GT(port, 0) << dir.Read("out");
        EXPECT_NO_THROW(AwaitPeerPort(port, std::chrono::seconds(20)));
        peer.Stop();
        EXPECT_FALSE(LoopbackAccepts(port)) << "holdInput " << holdInput;
    }
}

TEST(PeerProcess, APeerThatNeverListensIsReported) {
    TempDir dir;
    PeerProcess peer({"/bin/sh", "-c", "exit 0"}, dir.File("out"));
    EXPECT_THROW(peer.ReadPort(std::chrono::milliseconds(200)), std::runtime_error);
    EXPECT_THROW(AwaitPeerPort(FreeLoopbackPort(), std::chrono::milliseconds(200)),
                 std::runtime_error);
}

// A wait ends as soon as its condition holds, or at its deadline after one
// last look; never a step later.
TEST(WaitUntil, EndsWhenTheConditionHoldsOrAtTheDeadline) {
    using namespace std::chrono;
    const struct {
        const char* name;
        int trueFromAsk; // 0: never
        milliseconds limit, step;
        bool expected;
        milliseconds atLeast, below;
    } cases[] = {
        // Bounds with room for a loaded machine, each well short of what a
        // wrong wait takes (a step first, the whole limit, far past it).
        {"holds at once", 1, 5000ms, 2000ms, true, 0ms, 1000ms},
        {"holds at the third ask", 3, 5000ms, 500ms, true, 1000ms, 2500ms},
        {"never holds", 0, 300ms, 50ms, false, 300ms, 2000ms},
        {"a step longer than the limit", 0, 100ms, 5000ms, false, 100ms, 1000ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int asks = 0;
        steady_clock::time_point lastAsk;
        const auto start = steady_clock::now();
        const bool held = WaitUntil(
            [&] {
                lastAsk = steady_clock::now();
                return ++asks == c.trueFromAsk;
            },
            c.limit,
            c.step);
        const auto took = steady_clock::now() - start;
        EXPECT_EQ(held, c.expected);
        EXPECT_GE(took, c.atLeast);
        EXPECT_LT(took, c.below);
        if (!c.expected) {
            EXPECT_GE(lastAsk - start, c.limit) << "no last look at the deadline";
        }
    }
}

} // namespace
