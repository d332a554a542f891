// Which files root may run: each way another account could have replaced a
// file (its owner, its mode, a directory on the way, a link on the way), and
// the sticky directory that lets no one replace what they do not own.
#include "platform/win/rootrun.h"

#include "tempdir.h"
#include "throwaway.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Needs root because the cases chown files to a second account. ThrowAwayAccount supplies that
// account, and its uid is kept in other.
class RootRun : public ::testing::Test {
  protected:
    void SetUp() override {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root: gives files to an account it makes";
        account = std::make_unique<ThrowAwayAccount>("kvown");
        ASSERT_TRUE(account->Made());
        other = account->Uid();
    }
    std::unique_ptr<ThrowAwayAccount> account;
    uid_t other = 0;
};

TEST_F(RootRun, OnlyAFileNoOtherAccountCouldHaveReplacedPasses) {
    // Each case builds its setup inside a fresh base and returns the path to judge. why holds the
    // exact expected reason with <base> still in it, or is empty when the path must pass.
    struct Case {
        const char* what;
        // Builds the case under base and gives the path to check.
        std::function<std::string(const std::string& base, uid_t other)> make;
        std::string why; // <base> stands for base; empty: it passes
    } cases[] = {
        {"root's file in root's directory",
         [](const std::string& b, uid_t) { return b + "/safe/prog"; },
         ""},
        {"a file of another account",
         [](const std::string& b, uid_t o) {
             // Giving the file to other, with group 0, means root no longer owns it. That alone
             // causes a refusal, even though the mode stays 0755.
             chown((b + "/safe/prog").c_str(), o, 0);
             return b + "/safe/prog";
         },
         "\"<base>/safe/prog\" belongs to another account"},
        {"a file its group may write",
         [](const std::string& b, uid_t) {
             // The group write bit alone counts as writable by other accounts.
             chmod((b + "/safe/prog").c_str(), 0775);
             return b + "/safe/prog";
         },
         "\"<base>/safe/prog\" may be written by other accounts"},
        {"a directory its group may write",
         [](const std::string& b, uid_t) {
             chmod((b + "/safe").c_str(), 0775);
             return b + "/safe/prog";
         },
         "\"<base>/safe\" may be written by other accounts"},
        {"a directory of another account",
         [](const std::string& b, uid_t o) {
             chown((b + "/safe").c_str(), o, 0);
             return b + "/safe/prog";
         },
         "\"<base>/safe\" belongs to another account"},
        {"a sticky directory everyone may write",
         [](const std::string& b, uid_t) {
             // 01777 lets everyone write, but the sticky bit stops them from replacing root's
             // prog, so the case passes.
             chmod((b + "/safe").c_str(), 01777);
             return b + "/safe/prog";
         },
         ""},
        {"a link to a file in a directory everyone may write",
         [](const std::string& b, uid_t) {
             // The link itself sits in safe. The check follows it and refuses, because the
             // target's directory, open, is writable by everyone.
             chmod((b + "/open").c_str(), 0777);
             symlink((b + "/open/prog").c_str(), (b + "/safe/link").c_str());
             return b + "/safe/link";
         },
         "\"<base>/open\" may be written by other accounts"},
        {"a relative link into root's directory",
         [](const std::string& b, uid_t) {
             // The relative target is resolved from the link's own directory, open, so
             // ../safe/./prog reaches root's file and passes.
             symlink("../safe/./prog", (b + "/open/link").c_str());
             return b + "/open/link";
         },
         ""},
        {"another account's link in a sticky directory",
         [](const std::string& b, uid_t o) {
             // In a sticky directory a link's owner can still replace it, so a link owned by other
             // is refused even though it points at root's file.
             chmod((b + "/open").c_str(), 01777);
             symlink((b + "/safe/prog").c_str(), (b + "/open/link").c_str());
             lchown((b + "/open/link").c_str(), o, 0);
             return b + "/open/link";
         },
         "\"<base>/open/link\" belongs to another account"},
        {"another account's link in root's directory",
         [](const std::string& b, uid_t o) {
             // Here open stays root's at 0755, so only root could replace the link, and the link's
             // owner does not matter.
             symlink((b + "/safe/prog").c_str(), (b + "/open/link").c_str());
             lchown((b + "/open/link").c_str(), o, 0);
             return b + "/open/link";
         },
         ""},
        {"a path through a link to a directory others may write",
         [](const std::string& b, uid_t) {
             // 0770 grants write to the group only, which is still refused, just as in the 0775
             // cases.
             chmod((b + "/open").c_str(), 0770);
             symlink((b + "/open").c_str(), (b + "/safe/dir").c_str());
             return b + "/safe/dir/prog";
         },
         "\"<base>/open\" may be written by other accounts"},
        {"a directory",
         [](const std::string& b, uid_t) { return b + "/safe"; },
         "\"<base>/safe\" is not a regular file"},
        {"a file that is not there",
         [](const std::string& b, uid_t) { return b + "/safe/none"; },
         "\"<base>/safe/none\" cannot be examined: No such file or directory"},
    };
    // Every case gets a fresh base holding safe and open at 0755, each with an executable script
    // prog, so no case sees another's changes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir base;
        chmod(base.Path().c_str(), 0755);
        for (const char* sub : {"/safe", "/open"})
            mkdir((base.Path() + sub).c_str(), 0755);
        for (const char* file : {"/safe/prog", "/open/prog"})
            chmod(base.Write(file, "#!/bin/sh\n").c_str(), 0755);
        const std::string path = c.make(base.Path(), other);
        std::string why = c.why;
        // Only the first <base> is replaced, which is enough because each why holds at most one.
        if (size_t at = why.find("<base>"); at != std::string::npos)
            why.replace(at, 6, base.Path());
        // RootRunRefusal wraps the same reason in a message naming the path as given, and is empty
        // exactly when the reason is empty.
        EXPECT_EQ(WhyOthersCouldReplace(path), why);
        EXPECT_EQ(RootRunRefusal(path),
                  why.empty() ? "" : "refused to run \"" + path + "\" as root: " + why);
    }
}

// A relative name is checked where it is found: below the current directory.
TEST_F(RootRun, ARelativeNameIsCheckedBelowTheCurrentDirectory) {
    TempDir base;
    chmod(base.Write("prog", "#!/bin/sh\n").c_str(), 0755);
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(base.Path().c_str()), 0);
    // While base is root's own and not writable by others, the bare name passes.
    EXPECT_EQ(WhyOthersCouldReplace("prog"), "");
    // Making the current directory writable by everyone turns the same file into a refusal that
    // names that directory, here reached through ./prog.
    chmod(base.Path().c_str(), 0777);
    EXPECT_EQ(WhyOthersCouldReplace("./prog"),
              "\"" + base.Path() + "\" may be written by other accounts");
    chmod(base.Path().c_str(), 0700);
    // The old directory is restored at the end. Failed EXPECTs above do not return early, so this
    // line still runs after them.
    ASSERT_EQ(chdir(old), 0);
}

} // namespace
