/*
 * Splits a command text into argv-style tokens and runs them through ParseArgsAndSend. NextToken
 * splits on blanks and double quotes; SplitCommandString counts tokens in one pass, then copies
 * them in a second into a list that FreeTokens releases.
 */
#include "mailer/mailargs.h"
#include "mailer/mailerror.h"

#include <cstring>
#include <new>
#include <vector>

int NextToken(const char** cursor, std::string* out) {
    const char* p = *cursor;
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p == '\0') {
        *cursor = p;
        return kMailNoMoreTokens;
    }
    out->clear();
    if (*p == '"') {
        for (++p; *p != '\0'; ++p) {
            // Inside quotes a doubled quote yields one quote: "a""b" gives a"b. A missing closing
            // quote ends the token at the text's end.
            if (*p == '"' && p[1] == '"')
                out->push_back(*++p);
            else if (*p == '"') {
                ++p;
                break;
            } else
                out->push_back(*p);
        }
    } else {
        for (; *p != '\0' && *p != ' ' && *p != '\t'; ++p)
            out->push_back(*p);
    }
    *cursor = p;
    return 0;
}

char** SplitCommandString(const char* command, int* count) {
    std::string token;
    int tokens = 0;
    // Counting first lets the list be allocated once, with room for its terminating null.
    for (const char* p = command; NextToken(&p, &token) == 0;)
        ++tokens;
    char** list = new (std::nothrow) char*[size_t(tokens) + 1];
    if (list == nullptr) {
        SetMailError(kMailNoMemory, nullptr);
        return nullptr;
    }
    int stored = 0;
    for (const char* p = command; stored < tokens && NextToken(&p, &token) == 0; ++stored) {
        list[stored] = strdup(token.c_str());
        if (list[stored] == nullptr) {
            list[stored] = nullptr;
            FreeTokens(list);
            SetMailError(kMailNoMemory, nullptr);
            return nullptr;
        }
    }
    list[stored] = nullptr;
    *count = stored;
    return list;
}

void FreeTokens(char** tokens) {
    for (char** t = tokens; *t != nullptr; ++t)
        std::free(*t);
    delete[] tokens;
}

int SendMailFromString(const char* command) {
    int count = 0;
    char** tokens = SplitCommandString(command, &count);
    if (tokens == nullptr)
        return GetMailError();
    // An empty command has no program name to stand in for argv[0].
    static char kNoName[] = "";
    char* none[] = {kNoName, nullptr};
    // An empty command runs as argc 1 with an empty name, so parsing finds no switches and
    // CheckRequired returns 307 for the missing body file.
    int result = ParseArgsAndSend(count > 0 ? count : 1, count > 0 ? tokens : none, SmtpLimits{});
    FreeTokens(tokens);
    return result;
}

int MailLibEntry(void*, unsigned long, void*) {
    return 1;
}
