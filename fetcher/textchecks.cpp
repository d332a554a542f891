#include "fetcher/textchecks.h"

// Two character checks: control characters in a NUL-ended text, where a null pointer holds none,
// and the value of a hex digit.
bool HasControlCharacter(const char* text) {
    for (; text != nullptr && *text != '\0'; ++text) {
        unsigned char c = static_cast<unsigned char>(*text);
        if (c < 0x20 || c == 0x7f)
            return true;
    }
    return false;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
