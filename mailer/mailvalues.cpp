/*
 * Checks a send request's values before any go out: the HELO text, From and each To and Cc address
 * as SMTP paths, the sender headers and each tag as header text. CheckMailValues stops at the
 * first failure and sets its code with info naming the field and showing the value with control
 * characters escaped.
 */
#include "mailer/mailvalues.h"

#include "mailer/headerfold.h"
#include "mailer/headerwords.h"
#include "mailer/mailerror.h"

namespace {

bool IsControl(unsigned char c) {
    // Tab is allowed; other C0 controls and DEL are not.
    return (c < 0x20 && c != '\t') || c == 0x7F;
}

bool HasControl(const std::string& text) {
    for (unsigned char c : text)
        if (IsControl(c))
            return true;
    return false;
}

// The value in the report, its control characters visible.
std::string Shown(const std::string& text) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string shown;
    for (unsigned char c : text) {
        // CR and LF get letter escapes, other controls hex: a byte 0x07 shows as \x07.
        if (c == '\r' || c == '\n')
            shown += c == '\r' ? "\\r" : "\\n";
        else if (c < 0x20 || c == 0x7F)
            shown += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
        else
            shown += char(c);
    }
    return shown;
}

int Refuse(int code, const char* what, const std::string& value) {
    std::string info = std::string("Invalid ") + what + ": " + Shown(value);
    return SetMailError(code, info.c_str());
}

int CheckList(const char* const* list, const char* what) {
    // A null list counts as empty and passes.
    for (size_t i = 0; list != nullptr && list[i] != nullptr; ++i)
        if (!IsValidPath(list[i]))
            return Refuse(kMailNoRcpt, what, list[i]);
    return 0;
}

int CheckSenderHeaders(const MailSendData* data) {
    const struct {
        const char* name;
        const char* value;
    } headers[] = {
        {"Reply-To", data->ReplyTo}, {"Errors-To", data->ErrorsTo}, {"Sender", data->Sender}};
    // Reply-To, Errors-To and Sender are checked in that order, then the extended From; each
    // failure reports 309.
    for (const auto& h : headers)
        if (h.value != nullptr && !IsValidAddressText(h.name, h.value))
            return Refuse(kMailNoFrom, h.name, h.value);
    if (data->FromExt != nullptr && !IsValidFromText(data->FromExt))
        return Refuse(kMailNoFrom, "From", data->FromExt);
    return 0;
}

int CheckTags(const char* const* tags) {
    for (size_t i = 0; tags != nullptr && tags[i] != nullptr; ++i) {
        if (!IsValidTag(tags[i]))
            return Refuse(kMailUnknownSwitch, "tag", tags[i]);
    }
    return 0;
}

} // namespace

bool IsFieldName(const std::string& name) {
    for (unsigned char c : name)
        if (c < 0x21 || c > 0x7E || c == ':')
            return false;
    // A name as long as the line limit is refused, leaving room for the colon and value.
    return !name.empty() && name.size() < kHeaderLineLimit;
}

int CheckMailValues(const MailSendData* data, const char* helo) {
    // A HELO with control characters is reported under 312, the unknown-switch code, as are bad
    // tags.
    if (HasControl(helo))
        return Refuse(kMailUnknownSwitch, "HELO domain", helo);
    if (!IsValidReversePath(data->From))
        return Refuse(kMailNoFrom, "From address", data->From);
    int result = CheckList(data->To, "To address");
    if (result == 0)
        result = CheckList(data->Cc, "Cc address");
    if (result == 0)
        result = CheckSenderHeaders(data);
    if (result == 0)
        result = CheckTags(data->Tags);
    return result;
}
