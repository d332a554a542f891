/*
 * Looks variables up in environ by comparing, without regard to case, the text before each '='
 * with the whole name. GetEnvironmentVariableA copies the found value into the caller's buffer.
 */
#include "platform/win/environment.h"

#include "platform/win/lasterror.h"

#include <cstring>
#include <strings.h>

extern char** environ;

std::optional<std::string> FindEnvironmentVariable(const std::string& name) {
    if (name.empty())
        return std::nullopt;
    for (char** e = environ; e && *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        // The length test keeps "PATH" from matching "PATHEXT=...".
        if (eq && static_cast<size_t>(eq - *e) == name.size() &&
            strncasecmp(*e, name.c_str(), name.size()) == 0)
            return std::string(eq + 1);
    }
    return std::nullopt;
}

unsigned long GetEnvironmentVariableA(const char* name, char* buffer, unsigned long size) {
    // A null name is looked up as the empty name, which never matches.
    std::optional<std::string> value = FindEnvironmentVariable(name ? name : "");
    if (!value) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    if (value->size() + 1 > size)
        return static_cast<unsigned long>(value->size() + 1);
    std::memcpy(buffer, value->c_str(), value->size() + 1);
    return static_cast<unsigned long>(value->size());
}
