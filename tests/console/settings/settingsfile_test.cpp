/*
 * Tests the settings store's file format end to end. Each test writes a store into a temporary
 * directory, then reads the file back, edits it line by line or cuts it short, and compares the
 * results through Snapshot. Lines and Joined split and rebuild the CRLF-terminated file, so a case
 * can replace one line by its zero-based index and rewrite the file before the read. The reader
 * returns 0 on success, the one-based number of the first line that failed, -1 for a missing file,
 * or SettingsFileTooShort for a file cut before its required lines. Later tests cover the file
 * mode, the old file surviving a failed write, and the removal of temporaries left by killed
 * saves.
 */
#include "console/settings/kvdatahandler.h"
#include "console/settings/textfile.h"

#include "filesizelimit.h"
#include "storesnapshot.h"
#include "tempdir.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Every read and write here uses the same key, so scrambled passwords round-trip;
// PasswordsNeedTheSameKey reads with another.
const char* const kKey = "Qw3rTy9Z";

// The upper-case drive 'C' is what RoundTrips expects to read back in lower case.
std::unique_ptr<kvdatahandler> Defaults() {
    auto store = std::make_unique<kvdatahandler>();
    store->DefaultSettings('C', "/opt/korvane", 5, 6, 2007, 22, 15);
    return store;
}

// Every setter gets a value that tests the format: non-ASCII text, quotes, inner and outer blanks,
// a backslash, three ids and three destinations.
std::unique_ptr<kvdatahandler> EverythingSet() {
    auto s = std::make_unique<kvdatahandler>();
    s->SetUserId("jürgen.müller");
    s->SetPassword("pass word \"quoted\" 'single' ünïcødé", 1);
    s->SetFirewall(1);
    s->SetProxy(1, "proxy.example.org", 3128);
    s->SetSmtpServer("smtp.example.org", 587);
    // The SMTP password keeps its leading and trailing blanks through a round trip, while the user
    // line shown in ReadingRulesLineByLine loses trailing blanks when read.
    s->SetSmtpAuth(AuthLogin, "smtp user", " lead and trail ");
    const int ids[] = {12, 7, 100034};
    s->SetSelectedIds(3, ids);
    s->SetDateFilter(1, 2, 3, 2004, 1, 28, 2, 2005);
    const int codes[] = {ActionDownload, ActionMail};
    s->SetActions(2, codes);
    const char* dests[] = {"a@example.org", "b@example.org", "ç@example.org"};
    s->SetMailAddresses("sender@example.org", 3, dests);
    s->SetDownloadDir("/srv/patch files/ñ", 'd');
    StoredSchedule schedule;
    schedule.enabled = 1;
    schedule.type = SchedWeekly;
    schedule.hour = 4;
    schedule.minute = 5;
    schedule.day = 6;
    schedule.month = 7;
    schedule.year = 2008;
    const int days[7] = {1, 0, 1, 0, 0, 1, 1};
    std::copy(days, days + 7, schedule.dayFlags);
    schedule.weekDay = 6;
    schedule.monthDay = 28;
    schedule.user = "DOMAIN\\run as";
    schedule.password = "r\"un pw";
    s->SetSchedule(schedule);
    s->SetViewMode(3);
    s->SetOldPatches(1);
    return s;
}

// Splits on CRLF only: a lone LF stays inside a line, and any bytes after the last CRLF fail the
// check and are left out of the result.
std::vector<std::string> Lines(const std::string& contents) {
    std::vector<std::string> lines;
    std::size_t start = 0, end;
    while ((end = contents.find("\r\n", start)) != std::string::npos) {
        lines.push_back(contents.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(contents.size(), start) << "every line ends with CRLF";
    return lines;
}

// Each line gets its CRLF, the last one included, so Joined(Lines(x)) gives back x for a
// well-formed file.
std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines)
        all += line + "\r\n";
    return all;
}

} // namespace

TEST(SettingsFile, RoundTrips) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<kvdatahandler>()> make;
    } cases[] = {{"defaults", Defaults}, {"everything set", EverythingSet}};
    for (const Case& c : cases) {
        TempDir dir;
        auto written = c.make();
        ASSERT_EQ(0, written->WriteSettingsFile(kKey, dir.File("kv.txt").c_str())) << c.name;
        kvdatahandler read;
        ASSERT_EQ(0, read.ReadSettingsFile(kKey, dir.File("kv.txt").c_str())) << c.name;
        std::string expected = Snapshot(*written);
        // The only changes: the drive letter comes back in lower case.
        for (const char* upper : {"download=C", "download=D"}) {
            std::size_t at = expected.find(upper);
            if (at != std::string::npos)
                expected[at + 9] = static_cast<char>(std::tolower(expected[at + 9]));
        }
        EXPECT_EQ(expected, Snapshot(read)) << c.name;
    }
}

TEST(SettingsFile, LayoutOnDisk) {
    TempDir dir;
    auto store = EverythingSet();
    ASSERT_EQ(0, store->WriteSettingsFile(kKey, dir.File("kv.txt").c_str()));
    std::vector<std::string> lines = Lines(dir.Read("kv.txt"));
    // The indexes below are zero-based, one less than the line numbers the reader reports.
    ASSERT_EQ(51u, lines.size());
    EXPECT_EQ("jürgen.müller", lines[0]);
    EXPECT_EQ("-*-*-*-Firewall Settings-*-*-*-", lines[3]);
    EXPECT_EQ("smtp user", lines[13]);
    // Lists are written as words each followed by a blank, so the line ends in one.
    EXPECT_EQ("12 7 100034 ", lines[16]);
    EXPECT_EQ("2 1 ", lines[27]);
    EXPECT_EQ("a@example.org b@example.org ç@example.org ", lines[30]);
    EXPECT_EQ("d", lines[32]);
    EXPECT_EQ("1 0 1 0 0 1 1 ", lines[42]);
    EXPECT_EQ("-*-*-*-Old patches treatment-*-*-*-", lines[49]);
    for (int password : {1, 14, 46}) {
        EXPECT_FALSE(lines[password].empty());
        EXPECT_EQ(std::string::npos, lines[password].find("pw")) << "line " << password + 1;
        EXPECT_EQ(std::string::npos, lines[password].find("pass")) << "line " << password + 1;
    }
    auto defaults = Defaults();
    ASSERT_EQ(0, defaults->WriteSettingsFile(kKey, dir.File("kv.txt").c_str()));
    lines = Lines(dir.Read("kv.txt"));
    // With defaults, the password line and the id list line are empty.
    EXPECT_EQ("", lines[1]);
    EXPECT_EQ("", lines[16]);
}

TEST(SettingsFile, OnlyItsOwnerMayReadIt) {
    TempDir dir;
    // With umask 0 the mode depends on the writer alone; the old mask is put back before any
    // assertion can end the test.
    mode_t old = umask(0);
    auto store = Defaults();
    int result = store->WriteSettingsFile(kKey, dir.File("kv.txt").c_str());
    umask(old);
    ASSERT_EQ(0, result);
    struct stat info {};
    ASSERT_EQ(0, stat(dir.File("kv.txt").c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);
}

// Each case replaces one line of a written default file and checks the store.
TEST(SettingsFile, ReadingRulesLineByLine) {
    // Each case gives a one-based line, its new text, the expected return (that line's number on
    // failure) and a snapshot fragment to look for.
    struct Case {
        int line;
        std::string text;
        int result;
        std::string expected; // a line of the snapshot, or empty
    } cases[] = {
        {1, "two words", 0, "user=two\n"},
        {1, "  \tpadded\t ", 0, "user=padded\n"},
        {3, " \t7 and more", 0, "password= show=7\n"},
        {3, "x7", 3, ""},
        {5, "257", 0, "firewall=1\n"},
        {9, "letters", 9, ""},
        {9, " 8080 x", 0, "proxy=0  8080\n"},
        {14, "smtp user   ", 0, "auth=0 smtp user pw=\n"},
        {17, "12 0 34 ", 0, "ids=12,34,"},
        {17, "5 x -3", 0, "ids=5,-3,"},
        {28, "2 1 2 ", 0, "actions=2,1,"},
        {31, "a b c d ", 0, "sender= dests=a,b,c,"},
        {33, "D:\\", 0, "download=d /opt/korvane\n"},
        {37, "300", 0, "schedule=0 44 "},
        {37, "200", 0, "schedule=0 -56 "},
        {43, "0 5 0 0 0 0 0 1 ", 0, "days=0100000 "},
        {43, "1", 0, "days=1000000 "},
        {44, "6", 0, "week=6 "},
        {51, "not a number", 51, ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        auto store = std::make_unique<kvdatahandler>();
        // Lower-case 'c', so the drive letter is unchanged in every snapshot.
        store->DefaultSettings('c', "/opt/korvane", 1, 1, 2001, 0, 0);
        ASSERT_EQ(0, store->WriteSettingsFile(kKey, dir.File("kv.txt").c_str()));
        std::vector<std::string> lines = Lines(dir.Read("kv.txt"));
        // c.line is one-based and the vector is zero-based.
        lines[c.line - 1] = c.text;
        dir.Write("kv.txt", Joined(lines));
        kvdatahandler read;
        EXPECT_EQ(c.result, read.ReadSettingsFile(kKey, dir.File("kv.txt").c_str()))
            << "line " << c.line << ": " << c.text;
        // An empty fragment means only the return value is checked.
        if (!c.expected.empty()) {
            EXPECT_NE(std::string::npos, Snapshot(read).find(c.expected))
                << "line " << c.line << ": " << c.text << "\n"
                << Snapshot(read);
        }
    }
}

TEST(SettingsFile, EmptyWordKeepsThePreviousValueAndEmptyDriveLineGivesALineFeed) {
    TempDir dir;
    auto store = Defaults();
    ASSERT_EQ(0, store->WriteSettingsFile(kKey, dir.File("kv.txt").c_str()));
    std::vector<std::string> lines = Lines(dir.Read("kv.txt"));
    // A line holding a single blank has no word, so the user set before the read survives; an
    // empty drive line leaves a line feed as the drive.
    lines[0] = " ";
    lines[32] = "";
    dir.Write("kv.txt", Joined(lines));
    kvdatahandler read;
    read.SetUserId("before");
    ASSERT_EQ(0, read.ReadSettingsFile(kKey, dir.File("kv.txt").c_str()));
    char user[kSettingsTextSize], directory[kSettingsTextSize];
    int drive = 0;
    read.GetUserId(user);
    read.GetDownloadDir(directory, drive);
    EXPECT_STREQ("before", user);
    EXPECT_EQ('\n', drive);

    // Written again, the file keeps its 51 lines and reads back the same.
    read.SetViewMode(3);
    ASSERT_EQ(0, read.WriteSettingsFile(kKey, dir.File("kv.txt").c_str()));
    EXPECT_EQ(51u, Lines(dir.Read("kv.txt")).size());
    kvdatahandler again;
    ASSERT_EQ(0, again.ReadSettingsFile(kKey, dir.File("kv.txt").c_str()));
    EXPECT_EQ(Snapshot(read), Snapshot(again));
}

TEST(SettingsFile, NumberLineWithoutNumberStopsTheRead) {
    TempDir dir;
    auto store = EverythingSet();
    ASSERT_EQ(0, store->WriteSettingsFile(kKey, dir.File("kv.txt").c_str()));
    std::vector<std::string> lines = Lines(dir.Read("kv.txt"));
    lines[11] = "smtp port";
    dir.Write("kv.txt", Joined(lines));
    kvdatahandler read;
    EXPECT_EQ(12, read.ReadSettingsFile(kKey, dir.File("kv.txt").c_str()));
    std::string snapshot = Snapshot(read);
    EXPECT_NE(std::string::npos, snapshot.find("smtp=smtp.example.org 0\n")) << snapshot;
    EXPECT_NE(std::string::npos, snapshot.find("auth=0  pw=\n")) << snapshot;
}

TEST(SettingsFile, ShortFiles) {
    struct Case {
        std::size_t lines;
        int result;
    } cases[] = {{44, 0}, {43, SettingsFileTooShort}, {0, SettingsFileTooShort}};
    for (const Case& c : cases) {
        TempDir dir;
        auto store = EverythingSet();
        ASSERT_EQ(0, store->WriteSettingsFile(kKey, dir.File("kv.txt").c_str()));
        std::vector<std::string> lines = Lines(dir.Read("kv.txt"));
        // resize keeps the first c.lines lines: 44 read with 0, while 43 or none give
        // SettingsFileTooShort, and lines past the cut leave the store's earlier values in place.
        lines.resize(c.lines);
        dir.Write("kv.txt", Joined(lines));
        kvdatahandler read;
        read.SetViewMode(2);
        EXPECT_EQ(c.result, read.ReadSettingsFile(kKey, dir.File("kv.txt").c_str())) << c.lines;
        EXPECT_EQ(2, read.GetViewMode()) << "line 49 is not reached";
    }
    TempDir dir;
    kvdatahandler read;
    read.SetUserId("untouched");
    // A missing file returns -1 before any field is touched.
    EXPECT_EQ(-1, read.ReadSettingsFile(kKey, dir.File("missing.txt").c_str()));
    char user[kSettingsTextSize];
    read.GetUserId(user);
    EXPECT_STREQ("untouched", user);
}

TEST(SettingsFile, FieldsAtFullCapacityAndLongerLinesKeepTheLaterLines) {
    TempDir dir;
    auto store = EverythingSet();
    // kSettingsTextSize - 1 characters is the longest value that fits with its terminator.
    std::string full(kSettingsTextSize - 1, 'w');
    store->SetSmtpAuth(AuthPlain, full.c_str(), full.c_str());
    store->SetDownloadDir(full.c_str(), 'e');
    std::vector<int> ids(kMaxSelectedIds);
    for (int i = 0; i < kMaxSelectedIds; ++i)
        ids[i] = 100000 + i;
    store->SetSelectedIds(kMaxSelectedIds, ids.data());
    ASSERT_EQ(0, store->WriteSettingsFile(kKey, dir.File("kv.txt").c_str()));
    kvdatahandler read;
    ASSERT_EQ(0, read.ReadSettingsFile(kKey, dir.File("kv.txt").c_str()));
    EXPECT_EQ(Snapshot(*store), Snapshot(read));

    std::vector<std::string> lines = Lines(dir.Read("kv.txt"));
    // Over-long lines are cut to kSettingsTextSize - 1 characters and the rest of the line is
    // discarded; later lines are still read in order, as the view mode of 3 shows.
    lines[13] = std::string(3000, 'v');
    lines[0] = std::string(2000, 'u');
    dir.Write("kv.txt", Joined(lines));
    ASSERT_EQ(0, read.ReadSettingsFile(kKey, dir.File("kv.txt").c_str()));
    int type = 0;
    char user[kSettingsTextSize], password[kSettingsTextSize];
    read.GetSmtpAuth(type, user, password);
    EXPECT_EQ(std::string(kSettingsTextSize - 1, 'v'), user);
    EXPECT_EQ(full, password);
    read.GetUserId(user);
    EXPECT_EQ(std::string(kSettingsTextSize - 1, 'u'), user);
    EXPECT_EQ(3, read.GetViewMode());
}

// A value the reader cuts (at a NUL or at its capacity) loses the blanks and
// carriage returns that the cut left at its end, as a line that ended there
// would: the first save then holds what every later read gives.
TEST(SettingsFile, CutValuesReadBackAsSaved) {
    // Each text holds a NUL or runs past capacity, and user is what the SMTP user line must read
    // as after the cut; "mail user \0tail" gives "mail user" because the read stops at the NUL and
    // drops the blank before it.
    struct Case {
        const char* name;
        std::string text;
        std::string user; // the SMTP user read from line 14
    } cases[] = {
        {"carriage return before a NUL", std::string("mailuser\r\0\0", 11), "mailuser"},
        {"blank before a NUL", std::string("mail user \0tail", 15), "mail user"},
        {"blank and CR before a NUL", std::string("u \r \0", 5), "u"},
        {"blank at the capacity",
         std::string(kSettingsTextSize - 2, 'w') + " tail",
         std::string(kSettingsTextSize - 2, 'w')},
    };
    for (const Case& c : cases) {
        // Three text lines, each read, saved, read and saved again; the two saves must match byte
        // for byte.
        for (int line : {14, 34, 46}) {
            TempDir dir;
            auto store = Defaults();
            ASSERT_EQ(0, store->WriteSettingsFile(kKey, dir.File("kv.txt").c_str()));
            std::vector<std::string> lines = Lines(dir.Read("kv.txt"));
            lines[line - 1] = c.text;
            dir.Write("kv.txt", Joined(lines));
            kvdatahandler read;
            ASSERT_EQ(0, read.ReadSettingsFile(kKey, dir.File("kv.txt").c_str()));
            ASSERT_EQ(0, read.WriteSettingsFile(kKey, dir.File("first.txt").c_str()));
            kvdatahandler again;
            ASSERT_EQ(0, again.ReadSettingsFile(kKey, dir.File("first.txt").c_str()));
            ASSERT_EQ(0, again.WriteSettingsFile(kKey, dir.File("second.txt").c_str()));
            EXPECT_EQ(dir.Read("first.txt"), dir.Read("second.txt")) << c.name << ", line " << line;
            EXPECT_EQ(Snapshot(read), Snapshot(again)) << c.name << ", line " << line;
            if (line == 14) {
                int type = 0;
                char user[kSettingsTextSize], password[kSettingsTextSize];
                read.GetSmtpAuth(type, user, password);
                EXPECT_EQ(c.user, user) << c.name;
            }
        }
    }
}

TEST(SettingsFile, PasswordsNeedTheSameKey) {
    TempDir dir;
    auto store = EverythingSet();
    ASSERT_EQ(0, store->WriteSettingsFile(kKey, dir.File("kv.txt").c_str()));
    kvdatahandler read;
    // A read with another key still succeeds; only the unscrambled password differs.
    ASSERT_EQ(0, read.ReadSettingsFile("OtherKey", dir.File("kv.txt").c_str()));
    char password[kSettingsTextSize];
    int show = 0;
    read.GetPassword(password, show);
    EXPECT_STRNE("pass word \"quoted\" 'single' ünïcødé", password);
}

TEST(SettingsFile, FailedWriteKeepsTheOldFileWhole) {
    TempDir dir;
    auto store = EverythingSet();
    ASSERT_EQ(0, store->WriteSettingsFile(kKey, dir.File("kv.txt").c_str()));
    std::string before = dir.Read("kv.txt");
    store->SetUserId("changed");
    {
        // While the FileSizeLimit object lives the write fails with 1; the limit ends with the
        // scope, before the file is checked.
        FileSizeLimit limit(200);
        EXPECT_EQ(1, store->WriteSettingsFile(kKey, dir.File("kv.txt").c_str()));
    }
    EXPECT_EQ(before, dir.Read("kv.txt"));
    // A target in a missing directory also fails with 1.
    EXPECT_EQ(1, store->WriteSettingsFile(kKey, dir.File("no/such/dir/kv.txt").c_str()));
    // Only kv.txt may remain as a regular file: neither failed write left its temporary.
    std::size_t entries = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir.Path()))
        entries += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(1u, entries) << "no temporary file is left behind";
}

namespace {

// Matches the name plus a dot and exactly six more characters: for "kv.txt" that is 13 characters,
// such as "kv.txt.AbC123".
std::vector<std::string> TemporariesOf(const TempDir& dir, const std::string& name) {
    std::vector<std::string> found;
    for (auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        std::string file = entry.path().filename().string();
        if (file.size() == name.size() + 7 && file.compare(0, name.size() + 1, name + ".") == 0)
            found.push_back(file);
    }
    return found;
}

// A save of target killed between writing its temporary file and renaming it.
void KilledSave(const std::string& target) {
    pid_t pid = fork();
    // The child writes through a TextFileWriter and kills itself before any Commit, leaving the
    // temporary file on disk; it never returns into the test framework.
    if (pid == 0) {
        TextFileWriter out(target.c_str(), 0600);
        out.Write("half a file\n");
        kill(getpid(), SIGKILL);
    }
    int status = 0;
    // The parent checks that the child died by a signal rather than by exiting.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
}

} // namespace

// Killed saves leave "kv.txt.XXXXXX" (and the like of the list files); the
// next save of the same file removes them, and nothing else: not another
// file's, not a name of another shape, not a link, not a save under way.
TEST(SettingsFile, NextSaveRemovesLeftoversOfKilledSavesOnly) {
    TempDir dir;
    for (const char* name : {"kv.txt", "knowprods.txt"})
        KilledSave(dir.File(name));
    ASSERT_EQ(1u, TemporariesOf(dir, "kv.txt").size());
    ASSERT_EQ(1u, TemporariesOf(dir, "knowprods.txt").size());
    const std::string killed = TemporariesOf(dir, "kv.txt")[0];
    // Names the save must keep: suffixes of five and seven characters, one with a hyphen, a .bak,
    // and a longer prefix.
    const std::vector<std::string> others = {
        "kv.txt.AbC12", "kv.txt.AbC1234", "kv.txt.ab-def", "kv.txt.bak", "xkv.txt.Q1w2E3"};
    for (const std::string& name : others)
        dir.Write(name, "keep");
    dir.Write("victim", "precious");
    // A link with a temporary's shape that points at victim; the save must neither remove it nor
    // touch its target.
    ASSERT_EQ(0, symlink(dir.File("victim").c_str(), dir.File("kv.txt.Link01").c_str()));
    // Its temporary stays open and uncommitted across the save below.
    TextFileWriter live(dir.File("kv.txt").c_str(), 0600); // another console saving
    live.Write("whole\n");

    auto store = Defaults();
    ASSERT_EQ(0, store->WriteSettingsFile(kKey, dir.File("kv.txt").c_str()));
    EXPECT_FALSE(dir.Exists(killed));
    // The hyphenated name, the link and the live temporary still match the six-character shape.
    EXPECT_EQ(3u, TemporariesOf(dir, "kv.txt").size()) << "the link, ab-def and the save under way";
    EXPECT_EQ(1u, TemporariesOf(dir, "knowprods.txt").size()) << "another file's stays";
    for (const std::string& name : others)
        EXPECT_EQ("keep", dir.Read(name)) << name;
    EXPECT_EQ("precious", dir.Read("victim"));
    // Committing the live writer replaces kv.txt with its text, its line feed written as CRLF.
    EXPECT_EQ(0, live.Commit());
    EXPECT_EQ("whole\r\n", dir.Read("kv.txt"));

    // Saving the other file removes that file's own leftover.
    ASSERT_EQ(0, store->WriteKnownProducts(dir.File("knowprods.txt").c_str()));
    EXPECT_TRUE(TemporariesOf(dir, "knowprods.txt").empty());
}
