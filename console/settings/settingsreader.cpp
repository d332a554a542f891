#include "console/settings/kvdatahandler.h"

#include "console/settings/parsenumber.h"
#include "console/settings/scrambler.h"
#include "console/settings/settingslayout.h"
#include "console/settings/textfile.h"
#include "console/settings/textutil.h"

#include <algorithm>
#include <cstring>
#include <string>

using settingsfile::Rule;
using settingsfile::SettingsLine;

namespace {

// One decimal integer from the start of the text, after blanks and tabs.
bool LeadingNumber(const char* text, int& value) {
    text += std::strspn(text, " \t");
    return ParseLeadingInt(text, 10, value);
}

// A piece of a list: a number, or 0 when it is none.
int PieceValue(const char* piece) {
    int value = 0;
    return LeadingNumber(piece, value) ? value : 0;
}

void ReadWord(const std::string& line, char* field) {
    std::size_t start = line.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return;
    std::size_t end = line.find_first_of(" \t\r\n", start);
    std::size_t length = (end == std::string::npos ? line.size() : end) - start;
    CopyCut(line.data() + start, length, field, kSettingsTextSize);
}

// The value ends at a NUL, as the field holding it would end it, and at the
// field's capacity; the blanks and line ends before that end go, as they do
// before the line's own end, so that the value reads back as it is saved.
void ReadWholeLine(const std::string& line, char* field) {
    std::size_t size = std::min(std::strlen(line.c_str()), std::size_t{kSettingsTextSize - 1});
    while (size > 0 && (line[size - 1] == ' ' || line[size - 1] == '\r' || line[size - 1] == '\n'))
        --size;
    CopyCut(line.data(), size, field, kSettingsTextSize);
}

void ReadScrambled(std::string line, const char* key, char* field) {
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    if (line.size() > kSettingsTextSize - 1)
        line.resize(kSettingsTextSize - 1);
    Unscramble(key, line.c_str(), field, static_cast<int>(line.size()));
}

// Appends every nonzero piece of the line, split at blanks, up to capacity.
void ReadNumberList(std::string line, int32_t* values, int32_t& count, int capacity) {
    count = 0;
    char* rest = nullptr;
    for (char* piece = strtok_r(line.data(), " ", &rest); piece && count < capacity;
         piece = strtok_r(nullptr, " ", &rest)) {
        if (int value = PieceValue(piece))
            values[count++] = value;
    }
}

void ReadDestinations(std::string line, kvparameters& p) {
    p.destcount = 0;
    char* rest = nullptr;
    for (char* piece = strtok_r(line.data(), " \n", &rest); piece && p.destcount < kMaxDestinations;
         piece = strtok_r(nullptr, " \n", &rest))
        CopyCut(piece, std::strlen(piece), p.destbuffers[p.destcount++], kDestinationSize);
}

void ReadDayFlags(std::string line, kvparameters& p) {
    std::fill(p.scheddays, p.scheddays + 7, 0);
    char* rest = nullptr;
    int position = 0;
    for (char* piece = strtok_r(line.data(), " ", &rest); piece && position < 7;
         piece = strtok_r(nullptr, " ", &rest), ++position) {
        if (PieceValue(piece) != 0)
            p.scheddays[position] = 1;
    }
}

// Stores one line; false when a number line holds no number.
bool ReadNumeric(const std::string& line, const SettingsLine& entry) {
    int value = 0;
    if (!LeadingNumber(line.c_str(), value))
        return false;
    if (entry.rule == Rule::Number)
        *static_cast<int32_t*>(entry.field) = value;
    else
        *static_cast<unsigned char*>(entry.field) = static_cast<unsigned char>(value & 0xff);
    return true;
}

bool ReadLine(const std::string& line,
              const SettingsLine& entry,
              const char* key,
              kvparameters& p) {
    switch (entry.rule) {
    case Rule::Number:
    case Rule::Byte:
    case Rule::SignedByte:
        return ReadNumeric(line, entry);
    case Rule::Word:
        ReadWord(line, static_cast<char*>(entry.field));
        break;
    case Rule::WholeLine:
        ReadWholeLine(line, static_cast<char*>(entry.field));
        break;
    case Rule::Scrambled:
        ReadScrambled(line, key, static_cast<char*>(entry.field));
        break;
    case Rule::IdList:
        ReadNumberList(line, p.selectedids, p.idcount, kMaxSelectedIds);
        break;
    case Rule::CodeList:
        ReadNumberList(line, p.actioncodes, p.actioncount, kMaxActionCodes);
        break;
    case Rule::DestinationList:
        ReadDestinations(line, p);
        break;
    case Rule::Character: {
        int c = static_cast<unsigned char>(line[0]);
        *static_cast<int32_t*>(entry.field) = c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
        break;
    }
    case Rule::DayFlags:
        ReadDayFlags(line, p);
        break;
    case Rule::Header:
        break;
    }
    return true;
}

} // namespace

// Each physical line is read whole, whatever its length, and its value cut at
// the field's capacity, so that one long value cannot shift the later lines.
int kvdatahandler::ReadSettingsFile(const char* key, const char* fileName) {
    TextLineReader in(fileName);
    return in.IsOpen() ? ReadSettings(key, in) : -1;
}

int kvdatahandler::ReadSettingsText(const char* key, const std::string& text) {
    TextLineReader in = TextLineReader::OfText(text);
    return in.IsOpen() ? ReadSettings(key, in) : -1;
}

int kvdatahandler::ReadSettings(const char* key, TextLineReader& in) {
    auto layout = settingsfile::Layout(params);
    const char* text = nullptr;
    std::size_t length = 0;
    int count = 0;
    while (in.Next(text, length)) {
        ++count;
        if (count > settingsfile::kLines)
            continue;
        if (!ReadLine(std::string(text, length), layout[count], key, params))
            return count;
    }
    return count >= settingsfile::kMinimumLines ? 0 : SettingsFileTooShort;
}
