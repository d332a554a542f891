/*
 * Turns a command line into a MailSendData request and sends it. ParseSwitches walks argv through
 * the kSwitches table to fill ParsedArgs. The SwitchLists then lend their null-ended arrays to the
 * request. CheckRequired insists on a body file, subject, From and a first recipient before
 * SmtpSendMessage runs. The request points into argv and the lists, so it lives only as long as
 * ParseArgsAndSend's frame. Each failure returns a code that is also the last error.
 */
#include "mailer/mailargs.h"

#include "mailer/mailerror.h"
#include "mailer/smtpsession.h"

#include <vector>

namespace {

// Every value given is kept: a recipient or attachment dropped without a
// word would be a success that is none. The list ends with a null pointer.
struct SwitchList {
    // Starts with the terminating null, so Items.data() is already a valid empty list before any
    // Add.
    std::vector<const char*> Items{nullptr};
    // Inserts before the last slot, keeping the null at the end: adding "a" then "b" gives {"a",
    // "b", nullptr}.
    void Add(const char* value) { Items.insert(Items.end() - 1, value); }
};

struct ParsedArgs {
    MailSendData Data{};
    // These defaults hold when -X or -P is not given, as the usage text shows.
    const char* Server = "localhost";
    int Port = 25;
    const char* Helo = nullptr;
    SwitchList To, Cc, Tags, Attachments;
};

// As the C library reads an int: blanks, a sign, digits up to the first other character.
int ReadPort(const char* text) {
    // Skips the characters isspace counts as blanks: space, and tab through carriage return.
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    unsigned value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10 + unsigned(*text - '0');
    // The negation is done on unsigned so it wraps instead of overflowing; "-25" reads 25, then 0u
    // - 25 is cast back to -25.
    return static_cast<int>(negative ? 0u - value : value);
}

// A switch: its letter, whether it takes the next argument as its value, and
// the step that stores it (given null for a switch without a value).
struct SwitchRow {
    char Letter;
    bool TakesValue;
    void (*Store)(ParsedArgs& a, const char* value);
};

// Letters are case-sensitive: -h sets the auth type while -H marks the body as HTML, and -p is the
// password while -P is the port.
const SwitchRow kSwitches[] = {
    {'b', true, [](ParsedArgs& a, const char* v) { a.Data.BodyFile = v; }},
    {'s', true, [](ParsedArgs& a, const char* v) { a.Data.Subject = v; }},
    {'f', true, [](ParsedArgs& a, const char* v) { a.Data.From = v; }},
    {'r', true, [](ParsedArgs& a, const char* v) { a.To.Add(v); }},
    {'H', false, [](ParsedArgs& a, const char*) { a.Data.Flags |= MailFlagHtml; }},
    {'D', true, [](ParsedArgs& a, const char* v) { a.Helo = v; }},
    {'X', true, [](ParsedArgs& a, const char* v) { a.Server = v; }},
    {'P', true, [](ParsedArgs& a, const char* v) { a.Port = ReadPort(v); }},
    {'F', true, [](ParsedArgs& a, const char* v) { a.Data.FromExt = v; }},
    {'R', true, [](ParsedArgs& a, const char* v) { a.Data.ReplyTo = v; }},
    {'E', true, [](ParsedArgs& a, const char* v) { a.Data.ErrorsTo = v; }},
    {'S', true, [](ParsedArgs& a, const char* v) { a.Data.Sender = v; }},
    {'c', true, [](ParsedArgs& a, const char* v) { a.Cc.Add(v); }},
    {'t', true, [](ParsedArgs& a, const char* v) { a.Tags.Add(v); }},
    {'a', true, [](ParsedArgs& a, const char* v) { a.Attachments.Add(v); }},
    {'h', true, [](ParsedArgs& a, const char* v) { a.Data.AuthType = v; }},
    {'u', true, [](ParsedArgs& a, const char* v) { a.Data.User = v; }},
    {'p', true, [](ParsedArgs& a, const char* v) { a.Data.Password = v; }},
};

// The row of the letter, or null for one the table lacks.
const SwitchRow* FindSwitch(char letter) {
    for (const SwitchRow& row : kSwitches)
        if (row.Letter == letter)
            return &row;
    return nullptr;
}

// Only the second character picks the switch, so "-rx" acts as -r and takes the next argument; a
// lone "-" finds no row. A repeated single-value switch overwrites, a list switch appends.
int ParseSwitches(int argc, char** argv, ParsedArgs* a) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] != '-')
            continue;
        const SwitchRow* row = FindSwitch(arg[1]);
        if (row == nullptr)
            return SetMailError(kMailUnknownSwitch, arg);
        if (!row->TakesValue)
            row->Store(*a, nullptr);
        else if (i + 1 < argc) // a value switch that is the last argument is ignored
            row->Store(*a, argv[++i]);
    }
    return 0;
}

// Only the first missing item is reported: with neither body file nor subject, 307 is returned.
int CheckRequired(const MailSendData& d) {
    if (d.BodyFile == nullptr)
        return SetMailError(kMailNoBodyFile, nullptr);
    if (d.Subject == nullptr)
        return SetMailError(kMailNoSubject, nullptr);
    if (d.From == nullptr)
        return SetMailError(kMailNoFrom, nullptr);
    // An empty To list is just its terminating null, so a null first item means no recipient.
    if (d.To == nullptr || d.To[0] == nullptr)
        return SetMailError(kMailNoRcpt, nullptr);
    return 0;
}

} // namespace

int CheckMailSendData(const MailSendData* data) {
    // A request built with another layout is refused before any of its fields are read.
    if (data->Size != kMailSendDataVersion)
        return SetMailError(kMailWrongVersion, nullptr);
    return CheckRequired(*data);
}

int ParseArgsAndSend(int argc, char** argv, const SmtpLimits& limits) {
    ParsedArgs a;
    a.Data.Size = kMailSendDataVersion;
    a.Data.Boundary = kMailBoundary;
    // The program name is the default HELO domain, as the usage text's second %s shows; -D
    // replaces it.
    a.Helo = argv[0];
    int result = ParseSwitches(argc, argv, &a);
    if (result != 0)
        return result;
    // Lists are attached only after parsing, since Add may reallocate a vector and move its
    // storage.
    a.Data.To = a.To.Items.data();
    a.Data.Cc = a.Cc.Items.data();
    a.Data.Tags = a.Tags.Items.data();
    a.Data.Attachments = a.Attachments.Items.data();
    result = CheckRequired(a.Data);
    if (result != 0)
        return result;
    // On failure the last error set during the send is returned, not the send's own return value.
    if (SmtpSendMessage(a.Server, a.Port, a.Helo, &a.Data, limits) != 0)
        return GetMailError();
    return 0;
}

void PrintUsage(FILE* stream, const char* program) {
    std::fprintf(stream,
                 "Use : %s  -bsfr  [-DXPFcERSa]\n"
                 "-b file            Set mail body filename\n"
                 "-s subject         Set mail Subject\n"
                 "-f from            Set mail From\n"
                 "-r rcpt            Add mail Rcpt\n"
                 "-H                 Treat body file as html\n"
                 "-D domain          Set HELO domain { %s }\n"
                 "-X server          Set SMTP server { localhost }\n"
                 "-P port            Set SMTP port { 25 }\n"
                 "-F formext         Set extended From { from }\n"
                 "-R reply           Set Reply-To { void }\n"
                 "-S sender          Set Sender { void }\n"
                 "-c cc              Add Cc { void }\n"
                 "-t tag             Add mail tag ( Ie. \"TagName: TagValue\" )\n"
                 "-a atchfile        Add attach file { void }\n"
                 "-h auth            Set auth type ( PLAIN LOGIN CRAM-MD5 ) { void }\n"
                 "-u user            Set user name for auth { void }\n"
                 "-p password        Set password ( or CRAM-MD5 secret ) for auth { void }\n",
                 program,
                 program);
}
