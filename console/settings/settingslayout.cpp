/*
 * Builds, for one parameter record, the table that pairs each line of the settings file with the
 * rule that writes and reads it and the field it holds. Header rows carry only their section title
 * and list rows no field; the writer and reader walk the table from index 1 and dispatch on the
 * rule, so the row order is the file's line order.
 */
#include "console/settings/settingslayout.h"

namespace settingsfile {

const char* const kMarker = "-*-*-*-";

namespace {

// A section line: the writer frames the title with the marker, and the reader stores nothing from
// it.
SettingsLine Header(const char* title) {
    return {Rule::Header, nullptr, title};
}

SettingsLine Value(Rule rule, void* field) {
    return {rule, field, nullptr};
}

} // namespace

// The 51 lines of the file, in order; index 0 is unused.
std::array<SettingsLine, kLines + 1> Layout(kvparameters& p) {
    // The pointers lead into p, so the table is good only while p lives. A file of the 44 minimum
    // lines ends with the weekly day; the month day, run-as account, view mode and old-patch rows
    // then keep what p already held.
    return {{{},
             Value(Rule::Word, p.serviceuser),
             Value(Rule::Scrambled, p.servicepassword),
             Value(Rule::Number, &p.showpassword),
             Header("Firewall Settings"),
             Value(Rule::Byte, &p.behindfirewall),
             Header("HTTP Proxy Settings"),
             Value(Rule::Byte, &p.useproxy),
             Value(Rule::Word, p.proxyserver),
             Value(Rule::Number, &p.proxyport),
             Header("SMTP Server Settings"),
             Value(Rule::Word, p.smtpserver),
             Value(Rule::Number, &p.smtpport),
             Value(Rule::Number, &p.smtpauth),
             Value(Rule::WholeLine, p.smtpuser),
             Value(Rule::Scrambled, p.smtppassword),
             Header("Products"),
             Value(Rule::IdList, nullptr),
             Header("Date filtering"),
             Value(Rule::Number, &p.sinceon),
             Value(Rule::Number, &p.sinceday),
             Value(Rule::Number, &p.sincemonth),
             Value(Rule::Number, &p.sinceyear),
             Value(Rule::Number, &p.untilon),
             Value(Rule::Number, &p.untilday),
             Value(Rule::Number, &p.untilmonth),
             Value(Rule::Number, &p.untilyear),
             Header("Actions"),
             Value(Rule::CodeList, nullptr),
             Header("Email Settings"),
             Value(Rule::Word, p.mailsender),
             Value(Rule::DestinationList, nullptr),
             Header("Download Settings"),
             Value(Rule::Character, &p.downloaddrive),
             Value(Rule::WholeLine, p.downloaddir),
             Header("Scheduling Settings"),
             Value(Rule::Byte, &p.schedenabled),
             Value(Rule::SignedByte, &p.schedtype),
             Value(Rule::Number, &p.schedhour),
             Value(Rule::Number, &p.schedminute),
             Value(Rule::Number, &p.schedday),
             Value(Rule::Number, &p.schedmonth),
             Value(Rule::Number, &p.schedyear),
             Value(Rule::DayFlags, nullptr),
             Value(Rule::SignedByte, &p.schedweekday),
             Value(Rule::Number, &p.schedmonthday),
             Value(Rule::WholeLine, p.runasuser),
             Value(Rule::Scrambled, p.runaspassword),
             Header("Product view mode"),
             Value(Rule::Number, &p.viewmode),
             Header("Old patches treatment"),
             Value(Rule::Number, &p.oldpatches)}};
}

} // namespace settingsfile
