#pragma once
// How the body goes out. A body that fits SMTP as it is (lines of at most
// 998 characters, no carriage return alone, no NUL; 8-bit data only where
// the server announced 8BITMIME) is sent as it is; any other is encoded:
// quoted-printable while most of it is plain text, else base64.

#include "mailer/mailcharset.h"

#include <bitset>
#include <cstdint>
#include <string>

constexpr size_t kBodyLineLimit = 998;
// How many variants of the boundary the body is checked against.
constexpr size_t kBoundaryVariants = 1000;

enum class TransferEncoding { k7bit, k8bit, kQuotedPrintable, kBase64 };

struct BodyShape {
    TextKind Kind = TextKind::kAscii;
    bool LongLine = false; // a line over kBodyLineLimit characters
    bool LoneCr = false;   // a carriage return not before a line feed
    bool Nul = false;
    uint64_t Bytes = 0; // characters as read in text mode
    // Variant n of the boundary begins some line of the body.
    std::bitset<kBoundaryVariants> Taken;
};

struct BodyForm {
    TransferEncoding Encoding = TransferEncoding::k7bit;
    std::string Boundary; // for a multipart message
};

// The shape of the open file's text, read from its start.
BodyShape ScanBody(int fd, const std::string& boundary);
// Variant 0 is the boundary itself, variant n the boundary and "_n".
std::string BoundaryVariant(const std::string& boundary, size_t n);
// Whether the body can go as it is (8-bit data only with eightBitOk).
bool FitsAsItIs(const BodyShape& shape, bool eightBitOk);
// The form of the body in the open file `fd`, which is read again only to
// choose an encoding when it cannot go as it is.
BodyForm
ChooseBodyForm(const BodyShape& shape, const std::string& boundary, bool eightBitOk, int fd);
const char* EncodingName(TransferEncoding encoding);
