// The work-item file "<name>.job": whatever file the reader accepts, the
// record it gives is written and read back unchanged; a record of any texts
// without line ends survives writing and reading whole.

#include "fuzzsupport.h"
#include "platform/scheduler/workitemfile.h"

#include <string>
#include <vector>

namespace {

// Field by field: the trigger's padding bytes are no part of it.
bool SameTrigger(const TASK_TRIGGER& a, const TASK_TRIGGER& b) {
    // Which half of the trigger's union is compared follows a's type alone; when the two types
    // differ, the type test that opens the comparison already gives false.
    const bool monthly = a.TriggerType == TASK_TIME_TRIGGER_MONTHLYDATE;
    return a.TriggerType == b.TriggerType && a.wBeginYear == b.wBeginYear &&
           a.wBeginMonth == b.wBeginMonth && a.wBeginDay == b.wBeginDay &&
           a.wStartHour == b.wStartHour && a.wStartMinute == b.wStartMinute &&
           (monthly ? a.Type.MonthlyDate.rgfDays == b.Type.MonthlyDate.rgfDays &&
                          a.Type.MonthlyDate.rgfMonths == b.Type.MonthlyDate.rgfMonths
                    : a.Type.Weekly.WeeksInterval == b.Type.Weekly.WeeksInterval &&
                          a.Type.Weekly.rgfDaysOfTheWeek == b.Type.Weekly.rgfDaysOfTheWeek);
}

bool Same(const WorkItemRecord& a, const WorkItemRecord& b) {
    // The trigger is compared only when a has one, and hasTrigger must already match, so a record
    // without a trigger may hold anything in that field.
    return a.application == b.application && a.workingDirectory == b.workingDirectory &&
           a.parameters == b.parameters && a.comment == b.comment && a.account == b.account &&
           a.interpreter == b.interpreter && a.hasTrigger == b.hasTrigger &&
           a.logonSeen == b.logonSeen && (!a.hasTrigger || SameTrigger(a.trigger, b.trigger));
}

WorkItemRecord WrittenAndRead(const WorkItemRecord& record) {
    WorkItemRecord back;
    // The run fails here if the text written from the record is not read back as a record.
    FUZZ_CHECK(ParseWorkItemText(WorkItemText(record), &back));
    return back;
}

// Texts as the console gives them: single lines without a NUL.
std::string OneLine(const std::string& text) {
    std::string line;
    for (char c : text)
        if (c != '\r' && c != '\n')
            line += c;
    return line;
}

void CheckRecordOfTexts(const uint8_t* data, size_t size) {
    std::vector<std::string> texts = SplitInput(data, size, '\0');
    // Fewer than six pieces are padded with empty texts and more are dropped; an empty input gives
    // six empty texts.
    texts.resize(6);
    WorkItemRecord record;
    record.application = OneLine(texts[0]);
    record.workingDirectory = OneLine(texts[1]);
    record.parameters = OneLine(texts[2]);
    record.comment = OneLine(texts[3]);
    record.account = OneLine(texts[4]);
    record.interpreter = OneLine(texts[5]);
    // Everything but the texts follows from the input's length. For size 13: logonSeen 13000039, a
    // trigger, type 13 % 8 = 5, year 2013, month 2, day 14, at 13:13.
    record.logonSeen = static_cast<int64_t>(size) * 1000003;
    record.hasTrigger = size % 2 == 1;
    record.trigger.cbTriggerSize = sizeof(TASK_TRIGGER);
    record.trigger.TriggerType = static_cast<TASK_TRIGGER_TYPE>(size % 8);
    record.trigger.wBeginYear = static_cast<WORD>(2000 + size % 100);
    record.trigger.wBeginMonth = 1 + size % 12;
    // Days stop at 28, so each month and year drawn here gives a real date.
    record.trigger.wBeginDay = 1 + size % 28;
    record.trigger.wStartHour = size % 24;
    record.trigger.wStartMinute = size % 60;
    if (record.trigger.TriggerType == TASK_TIME_TRIGGER_MONTHLYDATE) {
        // Multiplying spreads the length over all 32 day bits; the month mask keeps the low 12
        // bits.
        record.trigger.Type.MonthlyDate.rgfDays = static_cast<DWORD>(size * 2654435761u);
        record.trigger.Type.MonthlyDate.rgfMonths = static_cast<WORD>(size & 0x0FFF);
    } else {
        // The weekly interval runs from 1 to 5, and the day mask keeps the low 7 bits.
        record.trigger.Type.Weekly.WeeksInterval = static_cast<WORD>(1 + size % 5);
        record.trigger.Type.Weekly.rgfDaysOfTheWeek = static_cast<WORD>(size & 0x7F);
    }
    FUZZ_CHECK(Same(WrittenAndRead(record), record));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WorkItemRecord record;
    // An input the reader accepts must round-trip; every input, accepted or not, then also builds
    // a record from its texts.
    if (ParseWorkItemText(std::string(reinterpret_cast<const char*>(data), size), &record))
        FUZZ_CHECK(Same(WrittenAndRead(record), record));
    CheckRecordOfTexts(data, size);
    return 0;
}
