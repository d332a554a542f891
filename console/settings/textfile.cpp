/*
 * Reads and writes the console's text files in the system's carriage-return line-feed form.
 * TextLineReader wraps a stdio stream, either a file or a string opened through fmemopen, and
 * hands out lines from one getline buffer that it owns and frees. TextWriter turns each line feed
 * into carriage return and line feed, hands the bytes to Put, and records any failed Put in
 * failed_. TextFileWriter's Put writes to a stream duplicated from a ReplacementFile's descriptor.
 * Its Commit flushes and closes that stream, and only then lets the replacement take the target's
 * place.
 */
#include "console/settings/textfile.h"

#include "console/settings/leftovers.h"
#include "platform/posix/replacefile.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

TextLineReader::TextLineReader(const char* fileName) : file_(std::fopen(fileName, "rb")) {}

TextLineReader TextLineReader::OfText(const std::string& text) {
    return TextLineReader(fmemopen(const_cast<char*>(text.data()), text.size(), "rb"));
}

TextLineReader::~TextLineReader() {
    if (file_ != nullptr)
        std::fclose(file_);
    std::free(buffer_);
}

bool TextLineReader::Next(const char*& line, std::size_t& length) {
    if (file_ == nullptr)
        return false;
    // getline grows buffer_ and updates capacity_ as needed, so a line of any length fits; it
    // returns -1 at the end of the data or on an error, which ends the reading.
    ssize_t got = getline(&buffer_, &capacity_, file_);
    if (got <= 0)
        return false;
    std::size_t n = static_cast<std::size_t>(got);
    // A line "ab\r\n" (n = 4) becomes "ab\n" with n = 3: the line feed overwrites the carriage
    // return, and its old place takes the terminator. A carriage return anywhere else is kept.
    if (n >= 2 && buffer_[n - 1] == '\n' && buffer_[n - 2] == '\r') {
        buffer_[n - 2] = '\n';
        buffer_[--n] = '\0';
    }
    line = buffer_;
    length = n;
    return true;
}

std::size_t TextLineReader::LinesLeft() {
    if (file_ == nullptr)
        return 0;
    // Counting reads the whole rest of the stream, so the position is saved first and restored
    // afterwards; a stream that cannot report its position gives 0.
    long start = std::ftell(file_);
    if (start < 0)
        return 0;
    std::size_t lines = 0;
    char block[65536];
    // Starts as a line feed so that no data left, or data ending in a line feed, adds no extra
    // line.
    char last = '\n';
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, file_)) > 0) {
        lines += static_cast<std::size_t>(std::count(block, block + got, '\n'));
        last = block[got - 1];
    }
    if (last != '\n')
        ++lines; // a last line without its line feed
    // Reading to the end sets the end-of-file flag; clearing it lets Next read again after the
    // seek.
    std::clearerr(file_);
    return std::fseek(file_, start, SEEK_SET) == 0 ? lines : 0;
}

TextFileWriter::TextFileWriter(const char* fileName, mode_t mode, bool durable) {
    // A target that may not be written stays as it is, as if it could not be
    // opened for writing.
    if (access(fileName, F_OK) == 0 && access(fileName, W_OK) != 0)
        return;
    // Saves killed between writing and renaming left their files behind.
    RemoveLeftoverTemporaries(fileName);
    // The temporary is locked while in use, created with mode, and forced to disk before the
    // rename only when durable is set.
    ReplaceOptions options;
    options.mode = mode;
    options.durable = durable;
    options.locked = true;
    replacement_ = std::make_unique<ReplacementFile>(fileName, options);
    // The stream has a descriptor of its own, closed before the file is named.
    const int fd = replacement_->Fd() < 0 ? -1 : fcntl(replacement_->Fd(), F_DUPFD_CLOEXEC, 0);
    // fdopen takes over fd only when it succeeds; on failure the duplicate is closed here.
    // Whenever no stream was obtained, replacement_ is dropped and IsOpen reports false.
    if (fd >= 0 && (file_ = fdopen(fd, "wb")) == nullptr)
        close(fd);
    if (file_ == nullptr)
        replacement_.reset();
}

TextFileWriter::~TextFileWriter() {
    // An uncommitted writer only closes its stream here; replacement_ is then destroyed without
    // its Commit being called.
    CloseStream();
}

void TextFileWriter::CloseStream() {
    if (file_ != nullptr)
        std::fclose(file_);
    file_ = nullptr;
}

void TextWriter::Write(const char* text) {
    Write(text, std::strlen(text));
}

// "a\nb" gives Put("a"), Put("\r\n"), Put("b"). A failing Put does not stop the loop; it only sets
// failed_, which Commit checks.
void TextWriter::Write(const char* text, std::size_t length) {
    const char* end = text + length;
    while (text < end) {
        const char* feed = static_cast<const char*>(std::memchr(text, '\n', end - text));
        std::size_t run = static_cast<std::size_t>((feed ? feed : end) - text);
        if (!Put(text, run))
            failed_ = true;
        if (feed != nullptr && !Put("\r\n", 2))
            failed_ = true;
        text += run + (feed ? 1 : 0);
    }
}

bool TextFileWriter::Put(const char* bytes, std::size_t size) {
    return file_ != nullptr && std::fwrite(bytes, 1, size, file_) == size;
}

void TextWriter::Printf(const char* format, ...) {
    char small[1024];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    // vsnprintf uses up args, so the copy made above serves a second pass. A length of 1024 or
    // more did not fit with its terminator, so the text is formatted again into a heap string of
    // length + 1.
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
    bool ok = !failed_ && std::fflush(file_) == 0;
    // The stream is closed even after a failed write or flush, so its descriptor is never left
    // open.
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    // The replacement commits only after the stream is closed, and only when every write, the
    // flush and the close succeeded.
    ok = ok && replacement_->Commit() == 0;
    replacement_.reset();
    return ok ? 0 : 1;
}
