/*
 * Writes one attachment as a MIME part. The file is opened with OpenRegularFile, and a part header
 * names it by its base name. Its bytes are then read in large blocks and written in base64, 76
 * characters to a line ending in "\r\n". Returns -1 only when the file cannot be opened.
 */
#include "mailer/base64.h"
#include "mailer/compose.h"
#include "mailer/mimeparam.h"
#include "mailer/textfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

const char* BaseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

bool WritePartHeader(const char* boundary, const char* name, FILE* message) {
    std::string header = std::string("\n--") + boundary +
                         "\nContent-Type: application/octet-stream;\n\t" + NameParameter(name) +
                         "\nContent-Transfer-Encoding: base64\nContent-Disposition: "
                         "attachment;\n\t" +
                         FileNameParameter(name) + "\n\n";
    return WriteText(message, header.c_str(), header.size());
}

// Reads whole blocks of 57-byte groups; each group makes one line of 76
// characters, and only the last, shorter one ends in padding.
void EncodeLines(int fd, FILE* message) {
    // A block is 65,550 bytes, a whole number of groups, so only the file's last group can be
    // short; 57 bytes give 76 characters.
    constexpr size_t kGroup = 57, kBlock = kGroup * 1150;
    // Filled before they are read: no need to clear them first.
    std::unique_ptr<unsigned char[]> block(new unsigned char[kBlock]);
    // 1150 lines of 76 characters and "\r\n", 89,700 bytes.
    std::unique_ptr<char[]> lines(new char[kBlock / kGroup * 78]);
    for (;;) {
        size_t held = 0;
        while (held < kBlock) {
            ssize_t got = ::read(fd, block.get() + held, kBlock - held);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            held += size_t(got);
        }
        size_t used = 0;
        for (size_t at = 0; at < held; at += kGroup) {
            size_t length = 0;
            // Room for 77 lets Base64Encode add its NUL, which the "\r\n" then overwrites.
            Base64Encode(block.get() + at, std::min(kGroup, held - at), &lines[used], 77, &length);
            std::memcpy(&lines[used + length], "\r\n", 2);
            used += length + 2;
        }
        // A short block means end of file or a read error; an empty file writes nothing.
        if (std::fwrite(lines.get(), 1, used, message) != used || held < kBlock)
            return;
    }
}

} // namespace

int WriteAttachmentPart(const char* boundary, const char* attachment, FILE* message) {
    int fd = OpenRegularFile(attachment);
    if (fd < 0)
        return -1;
    WritePartHeader(boundary, BaseName(attachment), message);
    EncodeLines(fd, message);
    ::close(fd);
    return 0;
}
