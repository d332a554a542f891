/*
 * Checks the drive layer that maps drive numbers to root directories. The fixture installs a table
 * with drive 0 pointing at a path that does not exist, drive 2 at the file system root and drive 3
 * at a temporary directory. The current drive follows the current directory, each drive remembers
 * the directory last set on it, and switching to a drive with no medium or no entry fails with a
 * set error and leaves the directory alone. It also checks the buffer rules of
 * GetCurrentDirectoryA and that the machine's own table starts with drive 2 at the root.
 */
#include "platform/win/drives.h"

#include "platform/win/lasterror.h"
#include "tempdir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Cwd() {
    char buf[4096];
    return getcwd(buf, sizeof buf) ? buf : "";
}

// C: is "/", D: a readable medium, A: a drive without a medium.
class Drives : public ::testing::Test {
  protected:
    void SetUp() override {
        old_ = Cwd();
        // The sub directory gives drive 3 a directory of its own to remember; nomedium is never
        // created, which is what makes drive 0 have no medium.
        mkdir(medium_.File("sub").c_str(), 0755);
        SetDriveTable({{0, medium_.File("nomedium")}, {2, "/"}, {3, medium_.Path()}});
    }
    void TearDown() override {
        // The table is emptied and the saved directory restored so the next test starts from where
        // this one began.
        SetDriveTable({});
        (void)chdir(old_.c_str());
    }
    TempDir medium_;
    std::string old_;
};

TEST_F(Drives, CurrentDriveFollowsTheCurrentDirectory) {
    ASSERT_TRUE(SetCurrentDirectoryA(medium_.File("sub").c_str()));
    // A directory under the temporary root is also under "/", yet drive 3 is reported, so the
    // drive with the more specific root wins.
    EXPECT_EQ(GetCurrentDriveNumber(), 3);
    ASSERT_TRUE(SetCurrentDirectoryA("/"));
    EXPECT_EQ(GetCurrentDriveNumber(), 2);
    EXPECT_TRUE(DriveReady(3));
    EXPECT_FALSE(DriveReady(0));
    EXPECT_FALSE(DriveReady(5));
}

TEST_F(Drives, EachDriveKeepsItsOwnDirectory) {
    ASSERT_TRUE(SetCurrentDirectoryA(medium_.File("sub").c_str()));
    ASSERT_TRUE(SetCurrentDirectoryA("/usr"));
    // Switching back to drive 3 returns to the sub directory set on it earlier, not to /usr, which
    // was set on drive 2.
    ASSERT_TRUE(SetCurrentDriveNumber(3));
    EXPECT_EQ(Cwd(), medium_.File("sub"));
    ASSERT_TRUE(SetCurrentDriveNumber(2));
    EXPECT_EQ(Cwd(), "/usr");
}

TEST_F(Drives, DriveWithoutMediumIsNotReady) {
    ASSERT_TRUE(SetCurrentDirectoryA(medium_.Path().c_str()));
    EXPECT_FALSE(SetCurrentDriveNumber(0));
    EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
    // Drive 7 has no table entry at all, which is an invalid parameter rather than a drive that is
    // not ready.
    EXPECT_FALSE(SetCurrentDriveNumber(7));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Cwd(), medium_.Path());
}

TEST_F(Drives, CurrentDirectoryBuffer) {
    ASSERT_TRUE(SetCurrentDirectoryA(medium_.Path().c_str()));
    char buf[4096];
    DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
    EXPECT_EQ(std::string(buf, n), medium_.Path());
    // A buffer too small for the path gets the size needed including the terminating zero, one
    // more than the length returned on success.
    EXPECT_EQ(GetCurrentDirectoryA(3, buf), n + 1);
    EXPECT_FALSE(SetCurrentDirectoryA(medium_.File("missing").c_str()));
}

TEST(DriveTableOfTheMachine, RootIsDriveC) {
    std::vector<DriveEntry> table = DriveTable();
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table[0].number, 2);
    EXPECT_EQ(table[0].root, "/");
}

} // namespace
