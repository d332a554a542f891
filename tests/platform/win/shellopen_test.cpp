/*
 * Tests the ShellExecuteA declared in platform/win/shellopen.h. Two paths are covered: an observer
 * that captures open requests, and, when no observer is set, the start of an xdg-open program
 * found on PATH. StandInOpener writes that program as a shell script in a private directory and
 * puts the directory first on PATH while the object lives. The tests call ShellExecuteA, wait with
 * EndsWithin until ShellOpensRunning reports nothing left, and collect failures once through
 * TakeFailedShellOpens. As with the usual ShellExecuteA convention, a result above 32 means
 * success.
 */
#include "platform/win/shellopen.h"

#include "tempdir.h"
#include "waituntil.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// ShellExecuteA reports its result through the HINSTANCE, so the handle is turned into an integer
// that can be compared with 32 and with error codes.
intptr_t Code(HINSTANCE h) {
    return reinterpret_cast<intptr_t>(h);
}

TEST(ShellOpen, ObserverSeesRequestsInsteadOfTheOpener) {
    std::vector<std::string> seen;
    SetShellOpenObserver(
        [&](const std::string& op, const std::string& file) { seen.push_back(op + " " + file); });
    // With an observer set, each open request is recorded and reports success.
    EXPECT_GT(Code(ShellExecuteA(nullptr, "open", "mailto:admin@example.org", nullptr, nullptr, 1)),
              32);
    EXPECT_GT(Code(ShellExecuteA(nullptr, "open", "file:///prog/help/about.htm", "", "", 1)), 32);
    // The print verb is rejected with 31 and never reaches the observer, as the expected list
    // shows.
    EXPECT_EQ(Code(ShellExecuteA(nullptr, "print", "file:///x", nullptr, nullptr, 1)), 31);
    // An empty function clears the observer, so later tests go through the opener program again.
    SetShellOpenObserver({});
    EXPECT_EQ(seen,
              (std::vector<std::string>{"open mailto:admin@example.org",
                                        "open file:///prog/help/about.htm"}));
}

// The opener found on PATH while the object lives: a shell script.
class StandInOpener {
  public:
    explicit StandInOpener(const std::string& lines) : path(getenv("PATH")) {
        std::ofstream(dir.File("xdg-open")) << "#!/bin/sh\n" << lines << "\n";
        chmod(dir.File("xdg-open").c_str(), 0700);
        // Only the script's directory plus /usr/bin and /bin are searched, so sleep and kill
        // resolve but no other xdg-open can be found.
        setenv("PATH", (dir.Path() + ":/usr/bin:/bin").c_str(), 1);
    }
    ~StandInOpener() { setenv("PATH", path.c_str(), 1); }

  private:
    // Members are destroyed after the destructor body, so PATH is restored before this directory
    // and its script are removed.
    TempDir dir{"kv-opener-"};
    std::string path;
};

bool EndsWithin(std::chrono::seconds limit) {
    return WaitUntil([] { return !ShellOpensRunning(); }, limit);
}

struct OpenerCase {
    const char* name;
    const char* lines;
    bool failed;
};

// The request returns at once, however long the opener takes; its end is
// followed, and only a nonzero exit status counts as a failure.
TEST(ShellOpen, AnOpenerIsFollowedUntilItEnds) {
    const OpenerCase cases[] = {
        {"fails at once", "exit 3", true},
        {"fails late, as xdg-open without a browser", "sleep 1.5; exit 3", true},
        {"succeeds", "exit 0", false},
        {"succeeds late", "sleep 1; exit 0", false},
        {"ended by a signal", "kill -TERM $$", false},
    };
    for (const OpenerCase& c : cases) {
        SCOPED_TRACE(c.name);
        StandInOpener opener(c.lines);
        auto start = Clock::now();
        EXPECT_GT(Code(ShellExecuteA(nullptr, "open", "https://example.org/", nullptr, nullptr, 1)),
                  32);
        // 300 ms is far below the one-second sleeps, so a request that waited for its opener would
        // fail this check.
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(300));
        ASSERT_TRUE(EndsWithin(std::chrono::seconds(10)));
        // Only nonzero exits are reported. The case ended by TERM has no exit status and counts as
        // no failure.
        EXPECT_EQ(TakeFailedShellOpens(),
                  c.failed ? std::vector<std::string>{"https://example.org/"}
                           : std::vector<std::string>{});
        EXPECT_TRUE(TakeFailedShellOpens().empty()) << "each failure is told once";
    }
}

TEST(ShellOpen, OpenersThatRunOnStayFollowed) {
    StandInOpener browser("sleep 1");
    ShellExecuteA(nullptr, "open", "file:///stays-open", nullptr, nullptr, 1);
    // The second opener changes PATH while the first still sleeps, so the two requests run
    // different scripts at the same time.
    StandInOpener failing("exit 4");
    ShellExecuteA(nullptr, "open", "mailto:a@example.org", nullptr, nullptr, 1);
    std::vector<std::string> failed;
    // Polls until the second opener's failure is reported; each take is stored in failed, and the
    // loop ends at the first nonempty one.
    WaitUntil([&] { return !(failed = TakeFailedShellOpens()).empty(); }, std::chrono::seconds(10));
    EXPECT_EQ(failed, std::vector<std::string>{"mailto:a@example.org"});
    // The sleeping opener is still tracked after the quick one's failure has been taken.
    EXPECT_TRUE(ShellOpensRunning()) << "the first opener still runs";
    EXPECT_TRUE(EndsWithin(std::chrono::seconds(10)));
    EXPECT_TRUE(TakeFailedShellOpens().empty());
    // A null file is refused with the same 31 as an unknown verb.
    EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", nullptr, nullptr, nullptr, 1)), 31);
}

TEST(ShellOpen, NoOpenerOnThePath) {
    StandInOpener opener("exit 0");
    // PATH is emptied after the script exists; the destructor still restores the value saved
    // before.
    setenv("PATH", "/nonexistent", 1);
    // With no opener on PATH the request returns 2, and nothing is left running.
    EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", "https://example.org/", nullptr, nullptr, 1)), 2);
    EXPECT_FALSE(ShellOpensRunning());
}

} // namespace
