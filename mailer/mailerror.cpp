/*
 * Keeps the mail library's error table and last error code in one object made on first use, and
 * counts MailLibInit and MailLibCleanup calls so the network layer starts on the first and stops
 * on the last. SetMailError records a code and, with info, a copy in that code's entry;
 * FormatMailError reads the entry back as a report.
 */
#include "mailer/mailerror.h"

#include "mailer/netlayer.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

#define KV_MAIL_ERROR_ONE(code, name, message) +1
// Each code expands to +1, so the count is 0 plus one per code.
constexpr int kMailErrorCount = 0 KV_MAIL_ERRORS(KV_MAIL_ERROR_ONE);
#undef KV_MAIL_ERROR_ONE

// The table with its info texts and the last code: one object owns them all,
// so every info copy is released by its entry.
class MailErrorState {
  public:
    MailErrorEntry* Find(int code) {
        for (MailErrorEntry& entry : MailErrorTable)
            if (entry.Code == code)
                return &entry;
        return nullptr;
    }
    // The last code is set even for a code outside the table, but info is kept only for a known
    // code.
    int Set(int code, const char* info) {
        LastMailError = code;
        MailErrorEntry* entry = Find(code);
        if (entry != nullptr && info != nullptr)
            Keep(*entry, info);
        return code;
    }
    int Last() const { return LastMailError; }
    void FreeInfo() {
        for (MailErrorEntry& entry : MailErrorTable)
            entry.Info.reset();
    }

  private:
    // Without memory for the copy the entry holds none.
    static void Keep(MailErrorEntry& entry, const char* info) {
        try {
            entry.Info = info;
        } catch (const std::bad_alloc&) {
            entry.Info.reset();
        }
    }

    MailErrorEntry MailErrorTable[kMailErrorCount] = {
#define KV_MAIL_ERROR_ENTRY(code, name, message) {code, message, std::nullopt},
        KV_MAIL_ERRORS(KV_MAIL_ERROR_ENTRY)
#undef KV_MAIL_ERROR_ENTRY
    };
    int LastMailError = 0;
};

MailErrorState& Errors() {
    static MailErrorState state;
    return state;
}

int MailLibUseCount = 0;

} // namespace

MailErrorEntry* FindMailError(int code) {
    return Errors().Find(code);
}

int SetMailError(int code, const char* info) {
    return Errors().Set(code, info);
}

int GetMailError() {
    return Errors().Last();
}

const char* MailErrorMessage(int code) {
    const MailErrorEntry* entry = FindMailError(code);
    return entry != nullptr ? entry->Message : "????";
}

void FreeMailErrorInfo() {
    Errors().FreeInfo();
}

int FormatMailError(int code, char* buffer, size_t size) {
    const MailErrorEntry* entry = FindMailError(code);
    if (entry == nullptr)
        return SetMailError(kMailInvalidErrorCode, nullptr);
    // A zero-size buffer is left untouched and still counts as success.
    if (size == 0)
        return 0;
    char work[4096];
    std::snprintf(work,
                  sizeof work,
                  "Error code    = %d\nError message = \"%s\"\nError info    = \"%s\"\n",
                  entry->Code,
                  entry->Message,
                  entry->Info ? entry->Info->c_str() : "");
    // The report is built in a 4096-byte scratch buffer, then cut to fit and ended with a NUL.
    std::strncpy(buffer, work, size - 1);
    buffer[size - 1] = '\0';
    return 0;
}

int MailLibInit() {
    // A NetInit result of 0 fails the call without raising the count, so the next call tries
    // again.
    if (MailLibUseCount == 0 && NetInit(nullptr, nullptr, 0) == 0)
        return SetMailError(kMailNoSocketSupport, nullptr);
    ++MailLibUseCount;
    return 0;
}

int MailLibCleanup() {
    // An unbalanced call leaves the count at 0 instead of going negative.
    if (MailLibUseCount == 0)
        return 0;
    // Info copies are released only with the last balanced cleanup, together with the network
    // layer.
    if (--MailLibUseCount == 0) {
        NetCleanup();
        FreeMailErrorInfo();
    }
    return 0;
}
