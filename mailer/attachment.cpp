#include "mailer/base64.h"
#include "mailer/compose.h"
#include "mailer/mimeparam.h"
#include "mailer/textfile.h"

#include <cstring>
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

} // namespace

int WriteAttachmentPart(const char* boundary, const char* attachment, FILE* message) {
    int fd = OpenRegularFile(attachment);
    FILE* file = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
    if (file == nullptr) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    WritePartHeader(boundary, BaseName(attachment), message);
    // 57 bytes make one line of 76 characters.
    unsigned char block[57];
    char line[256];
    for (;;) {
        size_t got = std::fread(block, 1, sizeof block, file);
        if (got == 0)
            break;
        size_t length = 0;
        Base64Encode(block, got, line, sizeof line, &length);
        std::memcpy(line + length, "\r\n", 2);
        if (std::fwrite(line, 1, length + 2, message) != length + 2)
            break;
        if (got < sizeof block)
            break;
    }
    std::fclose(file);
    return 0;
}
