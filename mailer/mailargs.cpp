#include "mailer/mailargs.h"

#include "mailer/mailerror.h"
#include "mailer/smtpsession.h"

#include <cstring>
#include <vector>

namespace {

// Every value given is kept: a recipient or attachment dropped without a
// word would be a success that is none. The list ends with a null pointer.
struct SwitchList {
    std::vector<const char*> Items{nullptr};
    void Add(const char* value) { Items.insert(Items.end() - 1, value); }
};

struct ParsedArgs {
    MailSendData Data{};
    const char* Server = "localhost";
    int Port = 25;
    const char* Helo = nullptr;
    SwitchList To, Cc, Tags, Attachments;
};

// As the C library reads an int: blanks, a sign, digits up to the first other character.
int ReadPort(const char* text) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    unsigned value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10 + unsigned(*text - '0');
    return static_cast<int>(negative ? 0u - value : value);
}

// Applies one value switch; false for a letter the table lacks.
bool ApplySwitch(char letter, const char* value, ParsedArgs* a) {
    MailSendData& d = a->Data;
    switch (letter) {
    case 'b':
        d.BodyFile = value;
        break;
    case 's':
        d.Subject = value;
        break;
    case 'f':
        d.From = value;
        break;
    case 'r':
        a->To.Add(value);
        break;
    case 'D':
        a->Helo = value;
        break;
    case 'X':
        a->Server = value;
        break;
    case 'P':
        a->Port = ReadPort(value);
        break;
    case 'F':
        d.FromExt = value;
        break;
    case 'R':
        d.ReplyTo = value;
        break;
    case 'E':
        d.ErrorsTo = value;
        break;
    case 'S':
        d.Sender = value;
        break;
    case 'c':
        a->Cc.Add(value);
        break;
    case 't':
        a->Tags.Add(value);
        break;
    case 'a':
        a->Attachments.Add(value);
        break;
    case 'h':
        d.AuthType = value;
        break;
    case 'u':
        d.User = value;
        break;
    case 'p':
        d.Password = value;
        break;
    default:
        return false;
    }
    return true;
}

bool IsValueSwitch(char letter) {
    return letter != '\0' && std::strchr("bsfrDXPFRESctahup", letter);
}

int ParseSwitches(int argc, char** argv, ParsedArgs* a) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] != '-')
            continue;
        char letter = arg[1];
        if (letter == 'H') {
            a->Data.Flags |= MailFlagHtml;
            continue;
        }
        if (!IsValueSwitch(letter))
            return SetMailError(kMailUnknownSwitch, arg);
        if (i + 1 < argc)
            ApplySwitch(letter, argv[++i], a);
    }
    return 0;
}

int CheckRequired(const MailSendData& d) {
    if (d.BodyFile == nullptr)
        return SetMailError(kMailNoBodyFile, nullptr);
    if (d.Subject == nullptr)
        return SetMailError(kMailNoSubject, nullptr);
    if (d.From == nullptr)
        return SetMailError(kMailNoFrom, nullptr);
    if (d.To == nullptr || d.To[0] == nullptr)
        return SetMailError(kMailNoRcpt, nullptr);
    return 0;
}

} // namespace

int CheckMailSendData(const MailSendData* data) {
    if (data->Size != kMailSendDataVersion)
        return SetMailError(kMailWrongVersion, nullptr);
    return CheckRequired(*data);
}

int ParseArgsAndSend(int argc, char** argv, const SmtpLimits& limits) {
    ParsedArgs a;
    a.Data.Size = kMailSendDataVersion;
    a.Data.Boundary = kMailBoundary;
    a.Helo = argv[0];
    int result = ParseSwitches(argc, argv, &a);
    if (result != 0)
        return result;
    a.Data.To = a.To.Items.data();
    a.Data.Cc = a.Cc.Items.data();
    a.Data.Tags = a.Tags.Items.data();
    a.Data.Attachments = a.Attachments.Items.data();
    result = CheckRequired(a.Data);
    if (result != 0)
        return result;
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
