/*
 * Parses decimal text for the console's fields. WholeDecimal accepts only a sign and digits,
 * counting in a long long. CheckSmtpPort and SmtpPortOrDefault trim spaces and build on it.
 * LeadingNumber16 parses leniently and wraps around.
 */
#include "console/ui/numbertext.h"

#include <cctype>
#include <climits>

bool WholeDecimal(const std::string& text, int& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size())
        return false;
    long long number = 0;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
        number = number * 10 + (text[i] - '0');
        // Stopping at INT_MAX + 1 keeps the accumulator from overflowing and still lets
        // "-2147483648" through. The range check below rejects "+2147483648".
        if (number > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    if (negative)
        number = -number;
    if (number > INT_MAX || number < INT_MIN)
        return false;
    value = static_cast<int>(number);
    return true;
}

std::string TrimBlanks(const std::string& text) {
    // Only the space character counts as a blank; tabs and newlines are kept.
    std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos)
        return std::string();
    std::size_t end = text.find_last_not_of(' ');
    return text.substr(begin, end - begin + 1);
}

uint16_t LeadingNumber16(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    unsigned long number = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        number = (number * 10 + static_cast<unsigned long>(text[i] - '0')) & 0xFFFFFFFFul;
    if (negative)
        number = 0u - number;
    return static_cast<uint16_t>(number & 0xFFFFu);
}

SmtpPortVerdict CheckSmtpPort(const std::string& text) {
    std::string trimmed = TrimBlanks(text);
    if (trimmed.empty())
        return SmtpPortVerdict::Missing;
    int port = 0;
    if (!WholeDecimal(trimmed, port))
        return SmtpPortVerdict::NotANumber;
    if (port < 1 || port > 65535)
        return SmtpPortVerdict::OutOfRange;
    return SmtpPortVerdict::Valid;
}

int SmtpPortOrDefault(const std::string& text) {
    // A blank, non-numeric or oversized field gives 25. A converted number is returned even
    // outside 1 to 65535, so "0" gives 0.
    int port = 0;
    if (!WholeDecimal(TrimBlanks(text), port))
        return 25;
    return port;
}
