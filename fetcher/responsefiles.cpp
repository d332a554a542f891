#include "fetcher/responsefiles.h"

#include "fetcher/chunkedbody.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const size_t kFileBufferSize = 256 * 1024;
const char kHeadEnd[] = "\r\n\r\n";
} // namespace

ResponseFiles::ResponseFiles(const char* headFileName, const char* bodyFileName)
    : bodyBuffer(kFileBufferSize), headFile(Open(headFileName)), bodyFile(Open(bodyFileName)) {
    // Large writes keep a big download from costing one system call a chunk.
    if (bodyFile != nullptr)
        std::setvbuf(bodyFile, bodyBuffer.data(), _IOFBF, bodyBuffer.size());
}

ResponseFiles::~ResponseFiles() {
    Close();
}

// A link planted at a work file's name must not be written through, and a
// FIFO there must not hold the run waiting for a reader.
FILE* ResponseFiles::Open(const char* name) {
    int fd = open(name, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    struct stat info;
    int error = 0;
    if (fd < 0)
        error = errno;
    else if (fstat(fd, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode))
        error = EINVAL;
    else if (ftruncate(fd, 0) != 0 || fcntl(fd, F_SETFL, 0) != 0)
        error = errno;
    FILE* file = error == 0 ? fdopen(fd, "wb") : nullptr;
    if (file == nullptr && error == 0)
        error = errno != 0 ? errno : EIO;
    if (file == nullptr && fd >= 0)
        close(fd);
    if (error != 0 && writeError == 0)
        writeError = error;
    return file;
}

bool ResponseFiles::GatherHead(const char* data, size_t count, std::string& rest) {
    size_t searchFrom = head.size() < 3 ? 0 : head.size() - 3;
    size_t room = kMaxHeadLength - head.size();
    head.append(data, count < room ? count : room);
    size_t end = head.find(kHeadEnd, searchFrom);
    if (end == std::string::npos)
        return false;
    end += sizeof kHeadEnd - 1;
    size_t restInHead = head.size() - end;
    rest.assign(head, end, restInHead);
    if (count > room)
        rest.append(data + room, count - room);
    head.resize(end);
    headEnded = true;
    Write(headFile, head.data(), head.size());
    // On disk at once: a run stopped during the body leaves the head to read.
    if (headFile != nullptr && std::fflush(headFile) != 0 && writeError == 0)
        writeError = errno != 0 ? errno : EIO;
    return true;
}

void ResponseFiles::DecodeChunked() {
    chunked.reset(new ChunkedBody);
    bodyLimit = -1;
}

void ResponseFiles::WriteBody(const char* data, size_t count) {
    if (chunked) {
        decoded.clear();
        chunked->Take(data, count, decoded);
        Write(bodyFile, decoded.data(), decoded.size());
        bodyWritten += static_cast<int64_t>(decoded.size());
        return;
    }
    if (bodyLimit >= 0 && static_cast<int64_t>(count) > bodyLimit - bodyWritten)
        count = static_cast<size_t>(bodyLimit - bodyWritten);
    Write(bodyFile, data, count);
    bodyWritten += static_cast<int64_t>(count);
}

bool ResponseFiles::Finished() const {
    if (chunked)
        return chunked->Done() || chunked->Broken();
    return HeadOverlong() || (headEnded && bodyLimit >= 0 && bodyWritten >= bodyLimit);
}

bool ResponseFiles::BodyWhole() const {
    if (chunked)
        return chunked->Done();
    return bodyLimit < 0 || bodyWritten >= bodyLimit;
}

bool ResponseFiles::FramingBroken() const {
    return chunked && chunked->Broken();
}

void ResponseFiles::Write(FILE* file, const char* data, size_t count) {
    if (file == nullptr || count == 0)
        return;
    if (std::fwrite(data, 1, count, file) != count && writeError == 0)
        writeError = errno != 0 ? errno : EIO;
}

void ResponseFiles::Close() {
    if (!headEnded && headFile != nullptr)
        Write(headFile, head.data(), head.size());
    CloseFile(headFile);
    CloseFile(bodyFile);
}

void ResponseFiles::CloseFile(FILE*& file) {
    if (file == nullptr)
        return;
    if (std::fclose(file) != 0 && writeError == 0)
        writeError = errno != 0 ? errno : EIO;
    file = nullptr;
}
