#include "fetcher/chunkedbody.h"

#include "fetcher/textchecks.h"

namespace {

// A size line, or the trailer section, longer than this is no framing a
// server sends; the bound keeps a hostile one from filling the memory.
const size_t kMaxLine = 4096;
const size_t kMaxTrailer = 64 * 1024;
// Sixteen hex digits would overflow the chunk size.
const size_t kMaxSizeDigits = 15;

} // namespace

void ChunkedBody::Take(const char* data, size_t count, std::string& out) {
    while (count > 0 && state != State::kDone && state != State::kBroken) {
        size_t used;
        if (state == State::kData) {
            used = left < count ? static_cast<size_t>(left) : count;
            out.append(data, used);
            left -= used;
            if (left == 0)
                state = State::kDataEnd;
        } else {
            used = TakeLine(data, count);
        }
        data += used;
        count -= used;
    }
}

// Gathers a line up to its line feed; a carriage return before it is dropped.
size_t ChunkedBody::TakeLine(const char* data, size_t count) {
    size_t used = 0;
    while (used < count) {
        char c = data[used++];
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            EndLine();
            line.clear();
            return used;
        }
        line.push_back(c);
        if (line.size() > kMaxLine) {
            state = State::kBroken;
            return used;
        }
    }
    return used;
}

void ChunkedBody::EndLine() {
    if (state == State::kSize) {
        EndSizeLine();
    } else if (state == State::kDataEnd) {
        state = line.empty() ? State::kSize : State::kBroken;
    } else if (state == State::kTrailer) {
        trailer += line.size() + 2;
        if (line.empty())
            state = State::kDone;
        else if (trailer > kMaxTrailer)
            state = State::kBroken;
    }
}

// chunk-size [ chunk-ext ]: hex digits, then blanks or extensions only.
void ChunkedBody::EndSizeLine() {
    size_t i = 0;
    uint64_t size = 0;
    size_t zeros = 0; // leading zeros add nothing to the size
    for (; i < line.size() && HexDigitValue(line[i]) >= 0; ++i) {
        if (size == 0)
            zeros = i + (line[i] == '0' ? 1 : 0);
        if (i - zeros == kMaxSizeDigits) {
            state = State::kBroken;
            return;
        }
        size = size * 16 + static_cast<uint64_t>(HexDigitValue(line[i]));
    }
    size_t rest = i;
    while (rest < line.size() && (line[rest] == ' ' || line[rest] == '\t'))
        ++rest;
    if (i == 0 || (rest < line.size() && line[rest] != ';')) {
        state = State::kBroken;
        return;
    }
    left = size;
    state = size == 0 ? State::kTrailer : State::kData;
}
