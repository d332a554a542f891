#include "console/settings/parsenumber.h"

#include <climits>
#include <cstring>

namespace {

bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int DigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

// Settles base 0 and steps over a "0x" prefix that a hexadecimal digit follows.
int SettleBase(const char*& p, const char* end, int base) {
    bool hexPrefix =
        end - p >= 3 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16;
    if ((base == 0 || base == 16) && hexPrefix) {
        p += 2;
        return 16;
    }
    if (base == 0)
        return p < end && *p == '0' ? 8 : 10;
    return base;
}

} // namespace

bool ParseLeadingInt(const char* begin, const char* end, int base, int& value) {
    const char* p = begin;
    while (p < end && IsSpace(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    base = SettleBase(p, end, base);
    long long magnitude = 0;
    const char* digits = p;
    for (; p < end && DigitValue(*p) < base; ++p) {
        if (magnitude <= static_cast<long long>(INT_MAX) + 1)
            magnitude = magnitude * base + DigitValue(*p);
    }
    if (p == digits)
        return false;
    long long signedValue = negative ? -magnitude : magnitude;
    value = static_cast<int>(signedValue < INT_MIN   ? INT_MIN
                             : signedValue > INT_MAX ? INT_MAX
                                                     : signedValue);
    return true;
}

bool ParseLeadingInt(const char* text, int base, int& value) {
    return ParseLeadingInt(text, text + std::strlen(text), base, value);
}
