#include "mailer/compose.h"

#include "mailer/base64.h"
#include "mailer/mailerror.h"
#include "mailer/textfile.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

const char* const kMailBoundary = "----=_NextPart_000_00BF_01BF610E.1038FD70";

void MakeTempFileName(char* path) {
    path[0] = '\0';
    const char* folder = std::getenv("TMPDIR");
    if (folder == nullptr || *folder == '\0')
        folder = "/tmp";
    std::string name = folder;
    if (name.back() != '/')
        name += '/';
    name += "crvxXXXXXX";
    if (name.size() >= size_t(kTempPathSize))
        return;
    std::strcpy(path, name.c_str());
    int fd = ::mkstemp(path); // owner-only, created empty
    if (fd < 0) {
        path[0] = '\0';
        return;
    }
    ::close(fd);
}

namespace {

bool WriteHeader(FILE* file, const char* name, const char* value) {
    return WriteText(file, name) && WriteText(file, ": ") && WriteText(file, value) &&
           WriteText(file, "\n");
}

// "Name: first,second,...": no blank after the commas.
bool WriteAddressList(FILE* file, const char* name, const char* const* list) {
    if (!WriteText(file, name) || !WriteText(file, ": "))
        return false;
    for (size_t i = 0; list[i] != nullptr; ++i)
        if ((i > 0 && !WriteText(file, ",")) || !WriteText(file, list[i]))
            return false;
    return WriteText(file, "\n");
}

bool HasEntries(const char* const* list) {
    return list != nullptr && list[0] != nullptr;
}

bool WriteHeaders(FILE* file, const MailSendData* data) {
    bool ok = WriteHeader(file, "From", data->FromExt != nullptr ? data->FromExt : data->From) &&
              WriteHeader(file, "From-Addr", data->From) &&
              WriteHeader(file, "Subject", data->Subject);
    if (ok && data->ReplyTo != nullptr)
        ok = WriteHeader(file, "Reply-To", data->ReplyTo);
    if (ok && data->ErrorsTo != nullptr)
        ok = WriteHeader(file, "Errors-To", data->ErrorsTo);
    if (ok && data->Sender != nullptr)
        ok = WriteHeader(file, "Sender", data->Sender);
    ok = ok && WriteAddressList(file, "To", data->To);
    for (size_t i = 0; ok && data->Tags != nullptr && data->Tags[i] != nullptr; ++i)
        ok = WriteText(file, data->Tags[i]) && WriteText(file, "\n");
    if (ok && HasEntries(data->Cc))
        ok = WriteAddressList(file, "Cc", data->Cc);
    ok = ok && WriteText(file, "MIME-Version: 1.0\n") && WriteText(file, "X-Mailer: \n");
    if (ok && data->AuthType != nullptr)
        ok = WriteHeader(file, "X-Auth", data->AuthType);
    char date[256];
    FormatMailDate(date, 255);
    return ok && WriteHeader(file, "Date", date);
}

bool IsMultipart(const MailSendData* data) {
    return (data->Flags & MailFlagHtml) != 0 || HasEntries(data->Attachments);
}

bool WriteContentStart(FILE* file, const MailSendData* data) {
    if (!IsMultipart(data))
        return WriteText(file, "\n");
    std::string frame =
        std::string("Content-Type: multipart/mixed;\n\tboundary=\"") + data->Boundary + "\"\n\n" +
        "This is a multi-part message in MIME format.\n\n--" + data->Boundary +
        "\nContent-Type: " + ((data->Flags & MailFlagHtml) ? "text/html" : "text/plain") +
        ";\n\tcharset=\"iso-8859-1\"\nContent-Transfer-Encoding: 7bit\n\n";
    return WriteText(file, frame.c_str(), frame.size());
}

// 0, 305 when the body cannot be opened, 304 when the message cannot be written.
int CopyBody(FILE* file, const MailSendData* data) {
    TextReader body;
    if (!body.Open(data->BodyFile))
        return kMailFileOpen;
    char piece[2047];
    while (body.ReadLine(piece, sizeof piece) != nullptr)
        if (!WriteText(file, piece))
            return kMailFileCreate;
    return 0;
}

bool WriteContentEnd(FILE* file, const MailSendData* data) {
    if (!IsMultipart(data))
        return true;
    for (size_t i = 0; data->Attachments != nullptr && data->Attachments[i] != nullptr; ++i)
        WriteAttachmentPart(data->Boundary, data->Attachments[i], file);
    return WriteText(file, "\n--") && WriteText(file, data->Boundary) && WriteText(file, "--\n");
}

} // namespace

int ComposeMessage(const char* path, const MailSendData* data) {
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return SetMailError(kMailFileCreate, path);
    int result = 0;
    if (!WriteHeaders(file, data) || !WriteContentStart(file, data))
        result = kMailFileCreate;
    if (result == 0)
        result = CopyBody(file, data);
    if (result == 0 && !WriteContentEnd(file, data))
        result = kMailFileCreate;
    if (std::fclose(file) != 0 && result == 0)
        result = kMailFileCreate;
    if (result == kMailFileOpen)
        return SetMailError(kMailFileOpen, data->BodyFile);
    if (result != 0)
        return SetMailError(kMailFileCreate, path);
    return 0;
}
