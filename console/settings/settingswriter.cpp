/*
 * Writes the parameter record as the 51 lines of the settings layout, each by its row's rule, to a
 * file only its owner may read or to a string; numbers go as decimal, lists as blank-separated
 * pieces and passwords scrambled with the key.
 */
#include "console/settings/kvdatahandler.h"

#include "console/settings/scrambler.h"
#include "console/settings/settingslayout.h"
#include "console/settings/textfile.h"

#include <cstring>
#include <string>

using settingsfile::Rule;
using settingsfile::SettingsLine;

namespace {

// The file holds the scrambled passwords: only its owner may read it.
constexpr mode_t kSettingsFileMode = 0600;

// An empty password leaves the buffer all zeros and so writes a bare line end, which the reader
// turns back into an empty field.
void WriteScrambled(TextWriter& out, const char* key, const char* password) {
    int length = static_cast<int>(std::strlen(password));
    std::string scrambled(static_cast<std::size_t>(length) + 1, '\0');
    if (length > 0)
        Scramble(key, password, scrambled.data(), length);
    out.Write(scrambled.c_str());
    out.Write("\n");
}

// Each number is followed by a blank: ids 3 and 17 give "3 17 " and a line end. The reader drops
// zero pieces of the id and code lists but maps day flags by position, so zeros there keep their
// place.
void WriteNumbers(TextWriter& out, const int32_t* values, int count) {
    for (int i = 0; i < count; ++i)
        out.Printf("%i ", values[i]);
    out.Write("\n");
}

void WriteList(TextWriter& out, Rule rule, const kvparameters& p) {
    switch (rule) {
    case Rule::IdList:
        return WriteNumbers(out, p.selectedids, p.idcount);
    case Rule::CodeList:
        return WriteNumbers(out, p.actioncodes, p.actioncount);
    case Rule::DayFlags:
        return WriteNumbers(out, p.scheddays, 7);
    // Only the destination list reaches here; the reader splits its addresses again at blanks and
    // line ends.
    default:
        for (int i = 0; i < p.destcount; ++i)
            out.Printf("%s ", p.destbuffers[i]);
        out.Write("\n");
    }
}

void WriteLine(TextWriter& out, const SettingsLine& entry, const char* key, const kvparameters& p) {
    switch (entry.rule) {
    case Rule::Header:
        return out.Printf("%s%s%s\n", settingsfile::kMarker, entry.title, settingsfile::kMarker);
    case Rule::Number:
        return out.Printf("%i\n", *static_cast<const int32_t*>(entry.field));
    case Rule::Byte:
        return out.Printf("%i\n", *static_cast<const unsigned char*>(entry.field));
    case Rule::SignedByte:
        // A stored byte 0xFF prints as -1; the reader keeps value & 0xff, so -1 reads back as the
        // same byte.
        return out.Printf("%i\n", *static_cast<const signed char*>(entry.field));
    case Rule::Word:
    case Rule::WholeLine:
        return out.Printf("%s\n", static_cast<const char*>(entry.field));
    case Rule::Scrambled:
        return WriteScrambled(out, key, static_cast<const char*>(entry.field));
    case Rule::Character: {
        // An empty drive line reads back as a line feed; written as itself it
        // would add a line and move every later one.
        int letter = *static_cast<const int32_t*>(entry.field);
        if (letter == '\n')
            return out.Write("\n");
        // A capital is saved lowered, 'C' as 'c', just as the reader lowers it.
        return out.Printf("%c\n", letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter);
    }
    default:
        return WriteList(out, entry.rule, p);
    }
}

} // namespace

void kvdatahandler::WriteSettings(const char* key, TextWriter& out) const {
    // The layout only names the fields; nothing is changed through it here.
    auto layout = settingsfile::Layout(const_cast<kvparameters&>(params));
    for (int line = 1; line <= settingsfile::kLines; ++line)
        WriteLine(out, layout[line], key, params);
}

int kvdatahandler::WriteSettingsFile(const char* key, const char* fileName) const {
    TextFileWriter out(fileName, kSettingsFileMode);
    if (!out.IsOpen())
        return 1;
    WriteSettings(key, out);
    // Commit's result is returned as it is, 0 when the file was written.
    return out.Commit();
}

std::string kvdatahandler::SettingsText(const char* key) const {
    TextStringWriter out;
    WriteSettings(key, out);
    return out.Text();
}
