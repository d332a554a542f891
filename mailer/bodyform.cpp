/*
 * Decides how a body file goes out. ScanBody reads its text once, feeding each piece to a UTF-8
 * scan and to LineScan, and notes NULs and lone carriage returns. LineScan tracks line lengths and
 * which boundary variants begin a line. ChooseBodyForm sends the body as it is under the lowest
 * free boundary variant. Otherwise it picks quoted-printable or base64 under the plain boundary,
 * reading the file again to count escapes only in that case.
 */
#include "mailer/bodyform.h"

#include "mailer/textblocks.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

bool QuotedPrintableEscapes(unsigned char c) {
    // Tab, line feed and space stay as they are; carriage return, other controls, "=" and bytes
    // above 0x7E are escaped.
    return (c < 0x20 && c != '\t' && c != '\n') || c == '=' || c > 0x7E;
}

struct EscapeTable {
    // Each entry is 1 or 0, so CountEscapes adds it directly.
    unsigned char escapes[256];
    EscapeTable() {
        for (int c = 0; c < 256; ++c)
            escapes[c] = QuotedPrintableEscapes(static_cast<unsigned char>(c));
    }
};

const EscapeTable kEscapes;

// Of the file's text, the characters quoted-printable writes as =XX.
uint64_t CountEscapes(int fd) {
    uint64_t count = 0;
    TextBlocks text(fd);
    for (std::string_view piece; !(piece = text.Next()).empty();)
        for (unsigned char c : piece)
            count += kEscapes.escapes[c];
    return count;
}

// Follows line starts across the pieces: each line's first characters are
// kept until they tell which boundary variants the line begins with.
class LineScan {
  public:
    LineScan(const std::string& boundary, BodyShape* shape)
        : delimiter_("--" + boundary), shape_(shape) {}
    void Feed(std::string_view piece) {
        const char* at = piece.data();
        const char* end = at + piece.size();
        // Room for the delimiter, the "_" and four more characters.
        const size_t wanted = delimiter_.size() + 5;
        while (at < end) {
            const char* feed = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
            size_t run = size_t((feed != nullptr ? feed : end) - at);
            // Only a line that begins with a hyphen can hold a delimiter.
            if (length_ == 0 && run > 0)
                candidate_ = *at == '-';
            // Counts across pieces, without the line feed; a line of 999 characters sets LongLine.
            length_ += run;
            shape_->LongLine = shape_->LongLine || length_ > kBodyLineLimit;
            if (candidate_ && head_.size() < wanted)
                head_.append(at, std::min(run, wanted - head_.size()));
            at += run;
            if (feed != nullptr) {
                EndLine();
                ++at;
            }
        }
    }
    void EndLine() {
        if (candidate_)
            MarkTaken();
        head_.clear();
        length_ = 0;
        candidate_ = false;
    }

  private:
    // A line that begins with "--" and the boundary takes variant 0, and
    // with "_" and digits after it each variant those digits begin to name.
    void MarkTaken() {
        // Any line beginning with the delimiter collides with variant 0, whatever follows.
        if (head_.compare(0, delimiter_.size(), delimiter_) != 0)
            return;
        shape_->Taken.set(0);
        size_t at = delimiter_.size();
        // No variant name begins with 0, so "_0..." marks nothing beyond variant 0.
        if (at >= head_.size() || head_[at] != '_' || at + 1 >= head_.size() ||
            head_[at + 1] == '0')
            return;
        size_t n = 0;
        // Each prefix of the digits names a variant the line begins with: boundary "b" and line
        // "--b_12x" take 0, 1 and 12.
        for (size_t i = at + 1; i < head_.size() && head_[i] >= '0' && head_[i] <= '9'; ++i) {
            n = n * 10 + size_t(head_[i] - '0');
            if (n >= kBoundaryVariants)
                break;
            shape_->Taken.set(n);
        }
    }

    std::string delimiter_;
    BodyShape* shape_;
    std::string head_;
    size_t length_ = 0;
    bool candidate_ = false;
};

bool MostlyText(const BodyShape& shape, int fd) {
    // Quoted-printable when at most a quarter of the characters need escaping: 1000 characters
    // with 250 escapes qualify, with 251 the body goes as base64.
    return CountEscapes(fd) * 4 <= shape.Bytes;
}

// Quoted-printable output never holds "=" followed by anything but two hex
// digits or a line end, so a boundary with such an "=" never occurs in it.
bool SafeFromQuotedPrintable(const std::string& boundary) {
    // "a=zz" or a trailing "=" make the boundary safe; "a=3D" does not, and such a boundary takes
    // base64.
    for (size_t at = boundary.find('='); at != std::string::npos; at = boundary.find('=', at + 1))
        if (at + 2 >= boundary.size() ||
            !std::isxdigit(static_cast<unsigned char>(boundary[at + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(boundary[at + 2])))
            return true;
    return false;
}

} // namespace

BodyShape ScanBody(int fd, const std::string& boundary) {
    BodyShape shape;
    Utf8Scan utf8;
    LineScan lines(boundary, &shape);
    TextBlocks text(fd);
    for (std::string_view piece; !(piece = text.Next()).empty();) {
        utf8.Feed(piece.data(), piece.size());
        lines.Feed(piece);
        shape.Bytes += piece.size();
        shape.Nul = shape.Nul || std::memchr(piece.data(), '\0', piece.size()) != nullptr;
    }
    // Ends a last line that has no line feed.
    lines.EndLine();
    shape.LoneCr = text.LoneCr();
    shape.Kind = utf8.Kind();
    return shape;
}

std::string BoundaryVariant(const std::string& boundary, size_t n) {
    return n == 0 ? boundary : boundary + "_" + std::to_string(n);
}

bool FitsAsItIs(const BodyShape& shape, bool eightBitOk) {
    return !shape.LongLine && !shape.LoneCr && !shape.Nul &&
           (shape.Kind == TextKind::kAscii || eightBitOk) && !shape.Taken.all();
}

BodyForm
ChooseBodyForm(const BodyShape& shape, const std::string& boundary, bool eightBitOk, int fd) {
    BodyForm form;
    if (FitsAsItIs(shape, eightBitOk)) {
        size_t n = 0;
        // Stops because FitsAsItIs required a free variant; with 0 and 1 taken, n is 2 and the
        // boundary gets "_2".
        while (shape.Taken.test(n))
            ++n;
        form.Encoding =
            shape.Kind == TextKind::kAscii ? TransferEncoding::k7bit : TransferEncoding::k8bit;
        form.Boundary = BoundaryVariant(boundary, n);
        return form;
    }
    // An encoded body keeps the boundary itself.
    form.Boundary = boundary;
    form.Encoding = SafeFromQuotedPrintable(boundary) && MostlyText(shape, fd)
                        ? TransferEncoding::kQuotedPrintable
                        : TransferEncoding::kBase64;
    return form;
}

const char* EncodingName(TransferEncoding encoding) {
    switch (encoding) {
    case TransferEncoding::k7bit:
        return "7bit";
    case TransferEncoding::k8bit:
        return "8bit";
    case TransferEncoding::kQuotedPrintable:
        return "quoted-printable";
    // Every other value, kBase64 included, is named "base64".
    default:
        return "base64";
    }
}
