#include "mailer/base64.h"
#include "mailer/compose.h"
#include "mailer/textfile.h"

#include <cstring>
#include <string>

namespace {

const char* BaseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

bool WritePartHeader(const char* boundary, const char* name, FILE* message) {
    std::string header = std::string("\n--") + boundary +
                         "\nContent-Type: application/octet-stream;\n\tname=\"" + name +
                         "\"\nContent-Transfer-Encoding: base64\nContent-Disposition: "
                         "attachment;\n\tfilename=\"" +
                         name + "\"\n\n";
    return WriteText(message, header.c_str(), header.size());
}

} // namespace

int WriteAttachmentPart(const char* boundary, const char* attachment, FILE* message) {
    FILE* file = std::fopen(attachment, "rb");
    if (file != nullptr && IsFolder(fileno(file))) {
        std::fclose(file);
        file = nullptr;
    }
    if (file == nullptr)
        return -1;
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
