/*
 * Classifies text as ASCII, UTF-8 or other with a UTF-8 state machine that can be fed in pieces.
 * Feed skips ASCII runs quickly and hands other bytes to Accept, which tracks the continuation
 * bytes due and their range; Kind reads the final state.
 */
#include "mailer/mailcharset.h"

#include <cstdint>
#include <cstring>

// Strict UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing past
// U+10FFFF, so that a text called UTF-8 here decodes as UTF-8 everywhere.
bool Utf8Scan::Accept(unsigned char byte) {
    // The lead byte's range holds for the first continuation only, then it widens back to 80..BF:
    // in E0 A0 80, the A0 must be at least A0.
    if (pending_ > 0) {
        if (byte < lowest_ || byte > highest_)
            return false;
        --pending_;
        lowest_ = 0x80;
        highest_ = 0xBF;
        return true;
    }
    if (byte < 0x80)
        return true;
    beyondAscii_ = true;
    lowest_ = 0x80;
    highest_ = 0xBF;
    if (byte >= 0xC2 && byte <= 0xDF)
        pending_ = 1;
    else if (byte >= 0xE0 && byte <= 0xEF)
        pending_ = 2;
    else if (byte >= 0xF0 && byte <= 0xF4)
        pending_ = 3;
    else
        return false;
    // These lead bytes narrow the first continuation's range; other lead bytes keep 80..BF.
    if (byte == 0xE0)
        lowest_ = 0xA0;
    else if (byte == 0xED)
        highest_ = 0x9F;
    else if (byte == 0xF0)
        lowest_ = 0x90;
    else if (byte == 0xF4)
        highest_ = 0x8F;
    return true;
}

namespace {

// Runs of ASCII are skipped eight bytes at a time.
size_t AsciiRun(const unsigned char* bytes, size_t length) {
    size_t i = 0;
    for (uint64_t word; i + 8 <= length; i += 8) {
        std::memcpy(&word, bytes + i, 8);
        if ((word & 0x8080808080808080ull) != 0)
            break;
    }
    while (i < length && bytes[i] < 0x80)
        ++i;
    return i;
}

} // namespace

void Utf8Scan::Feed(const void* data, size_t length) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < length && !broken_;) {
        // The fast skip runs only between sequences, so a sequence split across Feed calls still
        // reaches Accept.
        if (pending_ == 0) {
            i += AsciiRun(bytes + i, length - i);
            if (i == length)
                break;
        }
        broken_ = !Accept(bytes[i++]);
    }
}

TextKind Utf8Scan::Kind() const {
    if (broken_ || pending_ > 0)
        return TextKind::kOther;
    return beyondAscii_ ? TextKind::kUtf8 : TextKind::kAscii;
}

TextKind KindOfText(const char* text, size_t length) {
    Utf8Scan scan;
    scan.Feed(text, length);
    return scan.Kind();
}

const char* CharsetOf(TextKind kind) {
    return kind == TextKind::kUtf8 ? "utf-8" : "iso-8859-1";
}
