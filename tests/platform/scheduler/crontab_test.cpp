// Editing one work item's lines out of a crontab: its marker and its entry
// go, every other line stays byte for byte.

#include "platform/scheduler/cronentry.h"
#include "platform/scheduler/crontab.h"

#include <gtest/gtest.h>

namespace {

// The item path that the marker and most entries below name.
const std::string kFile = "/var/lib/korvane/tasks/KorvaneUpdateTask.job";
// The comment line written above an item's entry; its trailing newline is part of what is removed.
const std::string kMarker = "# Korvane work item: " + kFile + "\n";

// Built through CronLine, so the removal tests see exactly the entry text a save writes.
std::string Entry(const std::string& file) {
    std::string line;
    EXPECT_EQ(CronLine("30 6 * * 1", "/opt/kv/taskrun", file, &line), S_OK);
    return line + "\n";
}

TEST(CrontabWithout, DropsOnlyTheItemsOwnLines) {
    const std::string own = "0 3 * * * /usr/bin/backup --all\n";
    const std::string other = "/var/lib/korvane/tasks/Other.job";
    struct Case {
        const char* what;
        std::string crontab;
        std::string kept;
    };
    // A marker is dropped even when stray. The line after a marker goes only when it is an entry
    // for this same file, so another item's entry and a comment that merely names the path stay.
    // An older entry whose backslash was left single is still recognised.
    const Case cases[] = {
        {"marker and entry", own + kMarker + Entry(kFile), own},
        {"a stray marker before the user's own job", kMarker + own, own},
        {"a stray marker at the end", own + kMarker, own},
        {"a marker before another item's entry", kMarker + Entry(other) + own, Entry(other) + own},
        {"a marker before a line that merely names the file",
         kMarker + "# see " + kFile + "\n",
         "# see " + kFile + "\n"},
        {"an entry written when only percent was escaped",
         "# Korvane work item: /a\\b 100%/K.job\n"
         "0 6 * * 1 '/opt/kv/taskrun' '/a\\b 100\\%/K.job' >/dev/null 2>&1\n" +
             own,
         own},
        {"two markers in a row", kMarker + kMarker + Entry(kFile) + own, own},
    };
    for (const Case& c : cases) {
        // Only the older-escaping row starts with the "/a" marker, so its item path is picked from
        // the crontab's first line.
        const std::string file =
            c.crontab.rfind("# Korvane work item: /a", 0) == 0 ? "/a\\b 100%/K.job" : kFile;
        EXPECT_EQ(CrontabWithout(c.crontab, file), c.kept) << c.what;
    }
}

TEST(CrontabWith, ReplacesTheEntryAndKeepsTheRest) {
    const std::string own = "MAILTO=\"\"\n0 3 * * * /usr/bin/true\n";
    const std::string before = kMarker + own;
    // A stray marker is removed first, then the new marker and entry are appended at the end; an
    // empty entry text means removal only.
    EXPECT_EQ(CrontabWith(before, kFile, "@reboot x"), own + kMarker + "@reboot x\n");
    EXPECT_EQ(CrontabWith(own + kMarker + Entry(kFile), kFile, ""), own);
}

} // namespace
