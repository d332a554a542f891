#include "console/settings/textfile.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

TextLineReader::TextLineReader(const char* fileName) : file_(std::fopen(fileName, "rb")) {}

TextLineReader::~TextLineReader() {
    if (file_ != nullptr)
        std::fclose(file_);
    std::free(buffer_);
}

bool TextLineReader::Next(const char*& line, std::size_t& length) {
    if (file_ == nullptr)
        return false;
    ssize_t got = getline(&buffer_, &capacity_, file_);
    if (got <= 0)
        return false;
    std::size_t n = static_cast<std::size_t>(got);
    if (n >= 2 && buffer_[n - 1] == '\n' && buffer_[n - 2] == '\r') {
        buffer_[n - 2] = '\n';
        buffer_[--n] = '\0';
    }
    line = buffer_;
    length = n;
    return true;
}

namespace {

mode_t CurrentUmask() {
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

} // namespace

TextFileWriter::TextFileWriter(const char* fileName, mode_t mode, bool durable)
    : target_(fileName), durable_(durable) {
    // A target that may not be written stays as it is, as if it could not be
    // opened for writing.
    if (access(fileName, F_OK) == 0 && access(fileName, W_OK) != 0)
        return;
    temporary_ = target_ + ".XXXXXX";
    int fd = mkstemp(temporary_.data());
    if (fd < 0) {
        temporary_.clear();
        return;
    }
    if (fchmod(fd, mode & ~CurrentUmask()) != 0 || (file_ = fdopen(fd, "wb")) == nullptr) {
        close(fd);
        Discard();
    }
}

TextFileWriter::~TextFileWriter() {
    Discard();
}

void TextFileWriter::Discard() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        temporary_.clear();
    }
}

void TextFileWriter::Write(const char* text) {
    Write(text, std::strlen(text));
}

void TextFileWriter::Write(const char* text, std::size_t length) {
    if (file_ == nullptr)
        return;
    const char* end = text + length;
    while (text < end) {
        const char* feed = static_cast<const char*>(std::memchr(text, '\n', end - text));
        std::size_t run = static_cast<std::size_t>((feed ? feed : end) - text);
        if (std::fwrite(text, 1, run, file_) != run)
            failed_ = true;
        if (feed != nullptr && std::fwrite("\r\n", 1, 2, file_) != 2)
            failed_ = true;
        text += run + (feed ? 1 : 0);
    }
}

void TextFileWriter::Printf(const char* format, ...) {
    char small[1024];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0) {
        failed_ = true;
    } else if (static_cast<std::size_t>(length) < sizeof small) {
        Write(small, static_cast<std::size_t>(length));
    } else {
        std::string large(static_cast<std::size_t>(length) + 1, '\0');
        std::vsnprintf(large.data(), large.size(), format, again);
        Write(large.data(), static_cast<std::size_t>(length));
    }
    va_end(again);
}

int TextFileWriter::Commit() {
    if (file_ == nullptr)
        return 1;
    bool ok = !failed_ && std::fflush(file_) == 0 && (!durable_ || fsync(fileno(file_)) == 0);
    ok = (std::fclose(file_) == 0) && ok;
    file_ = nullptr;
    if (ok && std::rename(temporary_.c_str(), target_.c_str()) == 0) {
        temporary_.clear();
        return 0;
    }
    Discard();
    return 1;
}
