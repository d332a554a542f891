/*
 * Encodes the body's text into the message file in one of three forms: quoted-printable, base64
 * lines, or as it is with each line feed turned into CR LF. Encode drives each form. TextBlocks
 * hands out pieces and the encoder appends them to the Output's string. The Output writes that
 * string once it reaches 64 KiB, and once more at the end. Each encoder holds a reference to that
 * string, so the Output is declared first and must outlive the encoder.
 */
#include "mailer/bodywriter.h"

#include "mailer/base64.h"
#include "mailer/textblocks.h"

#include <string>

namespace {

constexpr size_t kEncodedLine = 76;

class Output {
  public:
    // Reserves the 64 KiB threshold plus a margin, so a small piece past the threshold does not
    // grow the string.
    explicit Output(FILE* file) : file_(file) { text_.reserve(kSize + 256); }
    std::string& Text() { return text_; }
    // Writes only once the gathered text reaches kSize; below that the text stays and true is
    // returned.
    bool Spill() { return text_.size() < kSize || Flush(); }
    bool Flush() {
        // Clears the text whether or not the write was whole; the result reports a short write.
        bool ok = std::fwrite(text_.data(), 1, text_.size(), file_) == text_.size();
        text_.clear();
        return ok;
    }

  private:
    static constexpr size_t kSize = 1 << 16;
    FILE* file_;
    std::string text_;
};

// RFC 2045 6.7: lines of at most 76 characters, "=" ending a soft break; a
// blank at the end of a line is written encoded.
class QuotedPrintable {
  public:
    explicit QuotedPrintable(Output* out) : out_(out->Text()) {}
    void Feed(std::string_view text) {
        for (unsigned char c : text)
            Put(c);
    }
    void Finish() {
        if (pendingBlank_ != 0)
            Token(Escaped(pendingBlank_));
        // A blank still held here ends the text, so it is escaped. An unfinished last line gets a
        // soft break, so decoding adds no line end after it.
        if (used_ > 0 || pendingBlank_ != 0)
            out_ += "=\r\n"; // no line break that the text did not have
        pendingBlank_ = 0;
    }

  private:
    static std::string Escaped(unsigned char c) {
        static const char* const kHex = "0123456789ABCDEF";
        return std::string{'=', kHex[c >> 4], kHex[c & 15]};
    }
    void Token(const std::string& token) {
        // One column is kept for the "=" of a soft break. With 74 columns used, "=3D" would reach
        // 77, over 75, so the line breaks first.
        if (used_ + token.size() > kEncodedLine - 1) {
            out_ += "=\r\n";
            used_ = 0;
        }
        out_ += token;
        used_ += token.size();
    }
    void Put(unsigned char c) {
        if (pendingBlank_ != 0) {
            // A held blank is written as it stands when more text follows on its line. Before a
            // line feed it is escaped (=20 or =09), so no encoded line ends in a blank.
            Token(c == '\n' ? Escaped(pendingBlank_) : std::string(1, char(pendingBlank_)));
            pendingBlank_ = 0;
        }
        if (c == '\n') {
            out_ += "\r\n";
            used_ = 0;
        } else if (c == ' ' || c == '\t') {
            pendingBlank_ = c;
        } else if (c < 0x20 || c == '=' || c > 0x7E) {
            Token(Escaped(c));
        } else {
            Token(std::string(1, char(c)));
        }
    }

    std::string& out_;
    size_t used_ = 0;
    unsigned char pendingBlank_ = 0;
};

// The text with CR LF line ends, in lines of 76 characters.
class Base64Lines {
  public:
    explicit Base64Lines(Output* out) : out_(out->Text()) {}
    void Feed(std::string_view text) {
        // A CR goes in before each line feed, so the CR LF line ends are inside the encoded data.
        for (char c : text) {
            if (c == '\n')
                Put('\r');
            Put(c);
        }
    }
    void Finish() { Line(); }

  private:
    void Put(char c) {
        group_[held_++] = c;
        if (held_ == sizeof group_)
            Line();
    }
    // Encodes what is held: a full group of 57 bytes, or fewer at Finish. Each call writes one
    // line ended by CR LF.
    void Line() {
        if (held_ == 0)
            return;
        char line[kEncodedLine + 1];
        size_t length = 0;
        Base64Encode(group_, held_, line, sizeof line, &length);
        out_.append(line, length);
        out_ += "\r\n";
        held_ = 0;
    }

    std::string& out_;
    char group_[57]; // 57 bytes make one line of 76 characters
    size_t held_ = 0;
};

template <class Encoder> bool Encode(FILE* message, TextBlocks* text) {
    Output out(message);
    Encoder encoder(&out);
    // Reads until TextBlocks gives an empty piece. After each piece the Output may write what was
    // gathered, and a failed write stops at once.
    for (std::string_view piece; !(piece = text->Next()).empty();) {
        encoder.Feed(piece);
        if (!out.Spill())
            return false;
    }
    encoder.Finish();
    // Finish must run before the last Flush to write a held blank or the last partial base64
    // group. A failure the text reports still fails the call.
    return out.Flush() && !text->Failed();
}

// Each line feed as CR LF, gathered into large writes.
class AsItIs {
  public:
    explicit AsItIs(Output* out) : out_(out->Text()) {}
    void Feed(std::string_view text) {
        // For "ab\ncd" this appends "ab", CR LF, then "cd". The position moves past each line
        // feed, and past the end when none is left.
        for (size_t at = 0; at < text.size();) {
            size_t feed = text.find('\n', at);
            size_t end = feed == std::string_view::npos ? text.size() : feed;
            out_.append(text.data() + at, end - at);
            if (feed != std::string_view::npos)
                out_ += "\r\n";
            at = end + 1;
        }
    }
    void Finish() {}

  private:
    std::string& out_;
};

} // namespace

// Quoted-printable and base64 get their own encoders; any other encoding goes out as it is with CR
// LF line ends.
bool WriteBody(FILE* message, int body, TransferEncoding encoding) {
    TextBlocks text(body);
    if (encoding == TransferEncoding::kQuotedPrintable)
        return Encode<QuotedPrintable>(message, &text);
    if (encoding == TransferEncoding::kBase64)
        return Encode<Base64Lines>(message, &text);
    return Encode<AsItIs>(message, &text);
}
