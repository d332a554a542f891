#include "mailer/textfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TextReader::~TextReader() {
    Close();
}

bool TextReader::Open(const char* path) {
    Close();
    fd_ = OpenRegularFile(path);
    position_ = length_ = 0;
    return fd_ >= 0;
}

int OpenRegularFile(const char* path) {
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

void TextReader::Close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

// The byte `ahead` places further on, or EOF; refills keep unread bytes.
int TextReader::PeekRaw(size_t ahead) {
    if (position_ + ahead >= length_) {
        std::memmove(buffer_, buffer_ + position_, length_ - position_);
        length_ -= position_;
        position_ = 0;
        while (length_ <= ahead) {
            ssize_t got = ::read(fd_, buffer_ + length_, sizeof buffer_ - length_);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return EOF;
            length_ += static_cast<size_t>(got);
        }
    }
    return buffer_[position_ + ahead];
}

int TextReader::Get() {
    int c = PeekRaw(0);
    if (c == EOF)
        return EOF;
    ++position_;
    if (c == '\r' && PeekRaw(0) == '\n') {
        ++position_;
        return '\n';
    }
    return c;
}

size_t TextReader::ReadLine(char* buffer, int size) {
    int stored = 0;
    while (stored < size - 1) {
        int c = Get();
        if (c == EOF)
            break;
        buffer[stored++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    buffer[stored] = '\0';
    return size_t(stored);
}

bool TextReader::SkipLineFeed() {
    int c = PeekRaw(0);
    if (c == '\n') {
        ++position_;
        return true;
    }
    if (c == '\r' && PeekRaw(1) == '\n') {
        position_ += 2;
        return true;
    }
    return false;
}

bool WriteText(FILE* file, const char* text, size_t length) {
    const char* end = text + length;
    while (text < end) {
        const char* feed = static_cast<const char*>(std::memchr(text, '\n', size_t(end - text)));
        size_t run = feed != nullptr ? size_t(feed - text) : size_t(end - text);
        if (run > 0 && std::fwrite(text, 1, run, file) != run)
            return false;
        if (feed == nullptr)
            break;
        if (std::fwrite("\r\n", 1, 2, file) != 2)
            return false;
        text = feed + 1;
    }
    return true;
}

bool WriteText(FILE* file, const char* text) {
    return WriteText(file, text, std::strlen(text));
}
