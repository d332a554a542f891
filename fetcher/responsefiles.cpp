#include "fetcher/responsefiles.h"

#include <cerrno>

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

FILE* ResponseFiles::Open(const char* name) {
    FILE* file = std::fopen(name, "wb");
    if (file == nullptr && writeError == 0)
        writeError = errno != 0 ? errno : EIO;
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
    return true;
}

void ResponseFiles::WriteBody(const char* data, size_t count) {
    if (bodyLimit >= 0 && static_cast<int64_t>(count) > bodyLimit - bodyWritten)
        count = static_cast<size_t>(bodyLimit - bodyWritten);
    Write(bodyFile, data, count);
    bodyWritten += static_cast<int64_t>(count);
}

bool ResponseFiles::Finished() const {
    return HeadOverlong() || (headEnded && bodyLimit >= 0 && bodyWritten >= bodyLimit);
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
