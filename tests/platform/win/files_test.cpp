/*
 * Checks the temporary file and copy functions against real files in a temporary directory.
 * GetTempFileNameA with number 0 creates a new empty file readable and writable only by its owner,
 * under a name from the prefix with a .tmp ending; with a given number it only builds the name.
 * GetTempPathA follows TMPDIR and ends with a slash. CopyFileA honours the fail-if-exists flag and
 * reports a missing source, and DeleteFileA fails on a file already gone.
 */
#include "platform/win/files.h"

#include "platform/win/lasterror.h"
#include "tempdir.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(Files, TempFileNamesAreNewOwnerOnlyFiles) {
    TempDir dir;
    char first[MAX_PATH], second[MAX_PATH];
    unsigned a = GetTempFileNameA(dir.Path().c_str(), "crvx", 0, first);
    unsigned b = GetTempFileNameA(dir.Path().c_str(), "crvx", 0, second);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_STRNE(first, second);
    std::string name = first;
    // Only the first three characters of the prefix are checked as the start of the name.
    EXPECT_EQ(name.rfind(dir.Path() + "/crv", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
    struct stat st {};
    ASSERT_EQ(stat(first, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 0);
    char named[MAX_PATH];
    // A given number is written in hexadecimal after the prefix, so 0x1F with prefix ab gives
    // ab1F.tmp, and that number is returned.
    EXPECT_EQ(GetTempFileNameA(dir.Path().c_str(), "ab", 0x1F, named), 0x1Fu);
    EXPECT_EQ(std::string(named), dir.Path() + "/ab1F.tmp");
    EXPECT_NE(stat(named, &st), 0); // a given number only names
}

TEST(Files, TempPathEndsWithASlash) {
    TempDir dir;
    setenv("TMPDIR", dir.Path().c_str(), 1);
    char buf[MAX_PATH];
    DWORD n = GetTempPathA(sizeof buf, buf);
    // A two-byte buffer cannot hold the path, so the call returns the size needed with the zero;
    // TMPDIR is unset before any check can stop the test.
    DWORD needed = GetTempPathA(2, buf);
    unsetenv("TMPDIR");
    EXPECT_EQ(std::string(buf, n), dir.Path() + "/");
    EXPECT_EQ(needed, n + 1);
}

TEST(Files, CopyAndDelete) {
    TempDir dir;
    dir.Write("patchlist.base", "<base/>\r\n");
    dir.Write("patchlist.xml", "<old/>");
    std::string src = dir.File("patchlist.base"), dst = dir.File("patchlist.xml");
    // With the flag TRUE an existing destination is refused and keeps its old content; with FALSE
    // it is replaced byte for byte, line end included.
    EXPECT_FALSE(CopyFileA(src.c_str(), dst.c_str(), TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_EQ(dir.Read("patchlist.xml"), "<old/>");
    EXPECT_TRUE(CopyFileA(src.c_str(), dst.c_str(), FALSE));
    EXPECT_EQ(dir.Read("patchlist.xml"), "<base/>\r\n");
    EXPECT_FALSE(CopyFileA(dir.File("missing").c_str(), dst.c_str(), FALSE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(DeleteFileA(dst.c_str()));
    EXPECT_FALSE(DeleteFileA(dst.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

} // namespace
