/*
 * Reads a file block by block at an explicit offset and turns each CR LF into LF, even when the
 * pair is split across two blocks.
 */
#include "mailer/textblocks.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Copies the block with each CR LF as LF; a CR at its very end is held back.
size_t Convert(const char* in, size_t length, char* out, bool* pendingCr) {
    size_t used = 0;
    for (size_t i = 0; i < length;) {
        // A CR held back from the block before is written only when this block does not start with
        // LF: "a\r" then "\nb" yield "a" and "\nb".
        if (*pendingCr) {
            *pendingCr = false;
            if (in[i] != '\n')
                out[used++] = '\r';
        }
        const void* cr = std::memchr(in + i, '\r', length - i);
        size_t run = cr != nullptr ? size_t(static_cast<const char*>(cr) - (in + i)) : length - i;
        std::memcpy(out + used, in + i, run);
        used += run;
        i += run;
        if (i < length) {
            *pendingCr = true;
            ++i;
        }
    }
    return used;
}

} // namespace

std::string_view TextBlocks::Next() {
    while (!ended_) {
        ssize_t got = ::pread(fd_, raw_, sizeof raw_, offset_);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            failed_ = got < 0;
            ended_ = true;
            // At the end, or on a read error, a CR still held back is returned alone and counts as
            // a lone CR.
            if (!pendingCr_)
                break;
            pendingCr_ = false;
            loneCr_ = true;
            text_[0] = '\r';
            return std::string_view(text_, 1);
        }
        offset_ += got;
        // A block without a carriage return is its own text.
        if (!pendingCr_ && std::memchr(raw_, '\r', size_t(got)) == nullptr)
            return std::string_view(raw_, size_t(got));
        // text_ is one byte larger than raw_ to fit a held-back CR before a full block; a block of
        // only "\r" yields nothing, and the loop reads on.
        size_t used = Convert(raw_, size_t(got), text_, &pendingCr_);
        loneCr_ = loneCr_ || std::memchr(text_, '\r', used) != nullptr;
        if (used > 0)
            return std::string_view(text_, used);
    }
    return {};
}
