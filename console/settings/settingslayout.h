#pragma once
// The line layout of the settings file "kv.txt", shared by its writer and its
// reader: which field each of the 51 lines holds and by which rule.

#include "console/settings/kvparameters.h"

#include <array>

namespace settingsfile {

// How one line of "kv.txt" holds its value.
enum class Rule {
    Header,
    Number,
    Byte,
    SignedByte,
    Word,
    WholeLine,
    Scrambled,
    IdList,
    CodeList,
    DestinationList,
    Character,
    DayFlags
};

struct SettingsLine {
    Rule rule;
    void* field;       // the value; null for the lists, which know their fields
    const char* title; // the section name of a header line
};

constexpr int kLines = 51;
constexpr int kMinimumLines = 44;
extern const char* const kMarker;

// The lines of the file in order; index 0 is unused.
std::array<SettingsLine, kLines + 1> Layout(kvparameters& p);

} // namespace settingsfile
