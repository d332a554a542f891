#include "mailer/mailerror.h"

#include "mailer/netlayer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

MailErrorEntry MailErrorTable[] = {
    {301, "Wrong SMTP server response", nullptr},
    {302, "Bad SMTP server address", nullptr},
    {303, "SMTP server error response", nullptr},
    {304, "File create error", nullptr},
    {305, "File open error", nullptr},
    {306, "Wrong MailSendData version", nullptr},
    {307, "Body file name not specified", nullptr},
    {308, "Subject not specified", nullptr},
    {309, "From not specified", nullptr},
    {310, "Rcpt not specified", nullptr},
    {311, "Socket support not found", nullptr},
    {312, "Unknown switch", nullptr},
    {313, "Invalid error code", nullptr},
    {314, "No more tokens", nullptr},
    {315, "Memory allocation error", nullptr},
    {316, "Authentication infos not supplied", nullptr},
    {317, "Socket timeout", nullptr},
};

int LastMailError = 0;
int MailLibUseCount = 0;

} // namespace

MailErrorEntry* FindMailError(int code) {
    for (MailErrorEntry& entry : MailErrorTable)
        if (entry.Code == code)
            return &entry;
    return nullptr;
}

int SetMailError(int code, const char* info) {
    LastMailError = code;
    MailErrorEntry* entry = FindMailError(code);
    if (entry != nullptr && info != nullptr) {
        std::free(entry->Info);
        entry->Info = strdup(info);
    }
    return code;
}

int GetMailError() {
    return LastMailError;
}

const char* MailErrorMessage(int code) {
    const MailErrorEntry* entry = FindMailError(code);
    return entry != nullptr ? entry->Message : "????";
}

void FreeMailErrorInfo() {
    for (MailErrorEntry& entry : MailErrorTable) {
        std::free(entry.Info);
        entry.Info = nullptr;
    }
}

int FormatMailError(int code, char* buffer, size_t size) {
    const MailErrorEntry* entry = FindMailError(code);
    if (entry == nullptr)
        return SetMailError(kMailInvalidErrorCode, nullptr);
    if (size == 0)
        return 0;
    char work[4096];
    std::snprintf(work,
                  sizeof work,
                  "Error code    = %d\nError message = \"%s\"\nError info    = \"%s\"\n",
                  entry->Code,
                  entry->Message,
                  entry->Info != nullptr ? entry->Info : "");
    std::strncpy(buffer, work, size - 1);
    buffer[size - 1] = '\0';
    return 0;
}

int MailLibInit() {
    if (MailLibUseCount == 0 && NetInit(nullptr, nullptr, 0) == 0)
        return SetMailError(kMailNoSocketSupport, nullptr);
    ++MailLibUseCount;
    return 0;
}

int MailLibCleanup() {
    // An unbalanced call leaves the count at 0 instead of going negative.
    if (MailLibUseCount == 0)
        return 0;
    if (--MailLibUseCount == 0) {
        NetCleanup();
        FreeMailErrorInfo();
    }
    return 0;
}
