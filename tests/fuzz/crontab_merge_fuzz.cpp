// The scheduler's crontab edit, on the crontab's text: whatever the account's
// crontab holds, installing and then removing a work item's entry keeps every
// line that is not that item's, byte for byte and in order. (The spool file
// and the crontab program around it are the ordinary tests'.)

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

    std::string foreign = Foreign(crontab, item);
    std::string installed = CrontabWith(crontab, item, entry);
    FUZZ_CHECK(installed == foreign + kMarker + item + "\n" + entry + "\n");
    FUZZ_CHECK(CrontabWith(installed, item, "") == foreign);
    FUZZ_CHECK(CrontabWithout(installed, item) == foreign);
    return 0;
}
