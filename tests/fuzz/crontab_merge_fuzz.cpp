// The scheduler's crontab edit, in its private-spool form: whatever the
// account's crontab holds, installing and then removing a work item's entry
// keeps every line that is not that item's, byte for byte and in order.

#include "fuzzsupport.h"
#include "platform/scheduler/cronentry.h"
#include "platform/scheduler/crontab.h"

#include <string>
#include <vector>

namespace {

const char kMarker[] = "# Korvane work item: ";

std::string NoLineEnds(std::string text) {
    for (char& c : text)
        if (c == '\n')
            c = ' ';
    return text;
}

// The lines of text that do not belong to the item: its marker lines and the
// item's entry after each are left out. Each comes back with its line feed.
std::string Foreign(const std::string& text, const std::string& item) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t feed = text.find('\n', start);
        size_t stop = feed == std::string::npos ? text.size() : feed;
        lines.push_back(text.substr(start, stop - start));
        start = stop + 1;
    }
    std::string kept;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == kMarker + item) {
            if (i + 1 < lines.size() && IsCronLineOf(lines[i + 1], item))
                ++i;
            continue;
        }
        kept += lines[i] + "\n";
    }
    return kept;
}

bool Blank(const std::string& text) {
    return text.find_first_not_of(" \t\n") == std::string::npos;
}

void CheckSpool(const SchedulerConfig& config, const std::string& expected) {
    bool exists = false;
    std::string now = ReadBytes(config.spoolDir + "/fuzz", &exists);
    if (exists)
        FUZZ_CHECK(now == expected);
    else
        FUZZ_CHECK(Blank(expected));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts = SplitInput(data, size, '\0');
    std::string crontab = parts[0];
    // The item's file name and schedule are single lines.
    std::string item = NoLineEnds(parts.size() > 1 ? parts[1] : "/tasks/Korvane.job");
    std::string schedule = NoLineEnds(parts.size() > 2 ? parts[2] : "0 3 * * *");
    if (schedule.empty() || schedule[0] == '#')
        schedule = "0 3 * * *"; // a schedule is never a comment
    std::string entry;
    if (FAILED(CronLine(schedule, "/usr/lib/korvane/taskrun", item, &entry)) &&
        FAILED(CronLine("@reboot", "taskrun", item, &entry)))
        return 0; // a name too long for any entry

    SchedulerConfig config;
    config.folder = FuzzDir();
    config.spoolDir = FuzzDir();
    config.crontabProgram = "/nonexistent/crontab"; // the spool form never runs it
    const std::string spool = config.spoolDir + "/fuzz";
    WriteBytes(spool, crontab);

    std::string foreign = Foreign(crontab, item);
    FUZZ_CHECK(SUCCEEDED(SetCronEntry(config, "fuzz", item, entry)));
    CheckSpool(config, foreign + kMarker + item + "\n" + entry + "\n");
    FUZZ_CHECK(SUCCEEDED(SetCronEntry(config, "fuzz", item, "")));
    CheckSpool(config, foreign);
    return 0;
}
