/*
 * Implements the framework's string helpers: strict decimal parsing that raises EConvertError, a
 * defaulting wrapper, trimming, byte-wise case mapping and conversion between UTF-8 and wide
 * strings.
 */
#include "platform/vcl/sysutils.h"

#include <cctype>
#include <climits>
#include <codecvt>
#include <locale>

namespace {

bool IsTrimmed(char c) {
    // Compared as unsigned, so UTF-8 bytes of 128 and above are kept rather than trimmed.
    return static_cast<unsigned char>(c) <= ' ';
}

String NotAnInteger(const String& text) {
    return "'" + text + "' is not a valid integer value";
}

} // namespace

int StrToInt(const String& text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Empty text or a lone sign has no digits.
    if (i == text.size())
        throw EConvertError(NotAnInteger(text));
    // Accumulates in long long so the magnitude INT_MAX + 1 fits; "-2147483648" passes, while
    // "2147483648" passes the loop but fails the range check once the sign is applied.
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            throw EConvertError(NotAnInteger(text));
        value = value * 10 + (text[i] - '0');
        // Stops long digit runs early, before the accumulator could overflow.
        if (value > static_cast<long long>(INT_MAX) + 1)
            throw EConvertError(NotAnInteger(text));
    }
    if (negative)
        value = -value;
    if (value > INT_MAX || value < INT_MIN)
        throw EConvertError(NotAnInteger(text));
    return static_cast<int>(value);
}

int StrToIntDef(const String& text, int fallback) {
    try {
        return StrToInt(text);
    } catch (const EConvertError&) {
        return fallback;
    }
}

String IntToStr(long long value) {
    return std::to_string(value);
}

String TrimLeft(const String& text) {
    size_t b = 0;
    while (b < text.size() && IsTrimmed(text[b]))
        ++b;
    return text.substr(b);
}

String TrimRight(const String& text) {
    size_t e = text.size();
    while (e > 0 && IsTrimmed(text[e - 1]))
        --e;
    return text.substr(0, e);
}

String Trim(const String& text) {
    return TrimLeft(TrimRight(text));
}

String LowerCase(const String& text) {
    String out = text;
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

String UpperCase(const String& text) {
    String out = text;
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

WideString Utf8ToWide(const String& text) {
    // The error strings given make a failed conversion return an empty string rather than throw.
    std::wstring_convert<std::codecvt_utf8<wchar_t>> conv("", L"");
    return conv.from_bytes(text);
}

String WideToUtf8(const WideString& text) {
    std::wstring_convert<std::codecvt_utf8<wchar_t>> conv("", L"");
    return conv.to_bytes(text);
}
