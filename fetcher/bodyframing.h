#pragma once
// How a response head says its body ends (RFC 9112, section 6): a chunked
// transfer coding, one announced length, or the end of the connection.

#include <cstdint>
#include <string>
#include <vector>

struct BodyFraming {
    enum class Kind {
        kUntilClose, // no length and no transfer coding
        kLength,     // the length is announced
        kChunked,
        // A coding that cannot be undone here, or lengths that contradict
        // each other or are no numbers: the body cannot be trusted.
        kRefused,
    };
    Kind kind = Kind::kUntilClose;
    int64_t length = -1;
};

// The framing of a whole head (status line, header lines, blank line).
BodyFraming ReadBodyFraming(const std::string& head);

// The members of every header line called name (any case), in order: each
// line's value split at its commas, blanks and tabs around each member
// dropped. Empty when no line has that name.
std::vector<std::string> HeaderListValues(const std::string& head, const char* name);

// The decimal number of a text of digits alone, or -1 for any other text
// or a number beyond 64 bits.
int64_t ParseDecimal(const std::string& text);
