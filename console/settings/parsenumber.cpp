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

} // namespace

bool LeadingIntReader::Feed(const char* begin, const char* end) {
    for (const char* p = begin; p < end; ++p) {
        if (step_ == Step::Ended)
            return false;
        // A character that ends one step is looked at again by the next.
        while (step_ != Step::Ended && !Take(*p)) {
        }
    }
    return step_ != Step::Ended;
}

// One character at the current step: true when it was used up.
bool LeadingIntReader::Take(char c) {
    switch (step_) {
    case Step::Blanks:
        if (IsSpace(c))
            return true;
        step_ = Step::Sign;
        return false;
    case Step::Sign:
        step_ = (base_ == 0 || base_ == 16) ? Step::Zero : Step::Digits;
        if (c == '+' || c == '-') {
            negative_ = c == '-';
            return true;
        }
        return false;
    case Step::Zero: // only with base 0 or 16: a "0x" prefix may follow
        if (c == '0') {
            step_ = Step::ZeroX;
            return true;
        }
        if (base_ == 0)
            base_ = 10;
        step_ = Step::Digits;
        return false;
    case Step::ZeroX:
        if ((c == 'x' || c == 'X')) {
            step_ = Step::Digits;
            base_ = -16; // decided by the next character
            return true;
        }
        if (base_ == 0)
            base_ = 8;
        Digit(0);
        step_ = Step::Digits;
        return false;
    case Step::Digits:
        if (base_ == -16) {
            // "0x" counts as a prefix only before a hexadecimal digit;
            // otherwise the 0 alone is the number.
            base_ = 16;
            if (DigitValue(c) >= 16) {
                Digit(0);
                step_ = Step::Ended;
                return true;
            }
        }
        if (DigitValue(c) < base_) {
            Digit(DigitValue(c));
            return true;
        }
        step_ = Step::Ended;
        return true;
    case Step::Ended:
        break;
    }
    return true;
}

void LeadingIntReader::Digit(int digit) {
    digits_ = true;
    if (magnitude_ <= static_cast<long long>(INT_MAX) + 1)
        magnitude_ = magnitude_ * base_ + digit;
}

bool LeadingIntReader::Result(int& value) const {
    // A text that ended right after "0" or "0x" holds the number 0.
    bool zeroOnly = step_ == Step::ZeroX || (step_ == Step::Digits && base_ == -16);
    if (!digits_ && !zeroOnly)
        return false;
    long long signedValue = negative_ ? -magnitude_ : magnitude_;
    value = static_cast<int>(signedValue < INT_MIN   ? INT_MIN
                             : signedValue > INT_MAX ? INT_MAX
                                                     : signedValue);
    return true;
}

bool ParseLeadingInt(const char* begin, const char* end, int base, int& value) {
    LeadingIntReader reader(base);
    reader.Feed(begin, end);
    return reader.Result(value);
}

bool ParseLeadingInt(const char* text, int base, int& value) {
    return ParseLeadingInt(text, text + std::strlen(text), base, value);
}
