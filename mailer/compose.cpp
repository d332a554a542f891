#include "mailer/compose.h"

#include "mailer/base64.h"
#include "mailer/headerfold.h"
#include "mailer/mailcharset.h"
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

bool WriteLine(FILE* file, const std::string& line) {
    return WriteText(file, line.c_str(), line.size()) && WriteText(file, "\n");
}

bool WriteHeader(FILE* file, const char* name, const char* value) {
    return WriteLine(file, FoldHeaderText(std::string(name) + ": " + value));
}

// "Name: first,second,...": no blank after the commas.
bool WriteAddressList(FILE* file, const char* name, const char* const* list) {
    return WriteLine(file, AddressListHeader(name, list));
}

bool HasEntries(const char* const* list) {
    return list != nullptr && list[0] != nullptr;
}

bool WriteHeaders(FILE* file, const MailSendData* data) {
    bool ok = WriteHeader(file, "From", data->FromExt != nullptr ? data->FromExt : data->From) &&
              WriteHeader(file, "From-Addr", data->From) &&
              WriteLine(file, SubjectHeader(data->Subject));
    if (ok && data->ReplyTo != nullptr)
        ok = WriteHeader(file, "Reply-To", data->ReplyTo);
    if (ok && data->ErrorsTo != nullptr)
        ok = WriteHeader(file, "Errors-To", data->ErrorsTo);
    if (ok && data->Sender != nullptr)
        ok = WriteHeader(file, "Sender", data->Sender);
    ok = ok && WriteAddressList(file, "To", data->To);
    for (size_t i = 0; ok && data->Tags != nullptr && data->Tags[i] != nullptr; ++i)
        ok = WriteLine(file, FoldHeaderText(data->Tags[i]));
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

// A UTF-8 body is declared as such; any other keeps the Latin-1 label of
// old, and a plain message without a frame has no label but for UTF-8.
bool WriteContentStart(FILE* file, const MailSendData* data, TextKind body) {
    const bool utf8 = body == TextKind::kUtf8;
    const std::string text = std::string(";\n\tcharset=\"") + CharsetOf(body) +
                             "\"\nContent-Transfer-Encoding: " + (utf8 ? "8bit" : "7bit") + "\n\n";
    std::string start = utf8 ? "Content-Type: text/plain" + text : "\n";
    if (IsMultipart(data))
        start = std::string("Content-Type: multipart/mixed;\n\tboundary=\"") + data->Boundary +
                "\"\n\n" + "This is a multi-part message in MIME format.\n\n--" + data->Boundary +
                "\nContent-Type: " + ((data->Flags & MailFlagHtml) ? "text/html" : "text/plain") +
                text;
    return WriteText(file, start.c_str(), start.size());
}

// Line by line as read, by length: NUL bytes go too.
bool CopyBody(FILE* file, TextReader* body) {
    char piece[2047];
    for (size_t length; (length = body->ReadLine(piece, sizeof piece)) > 0;)
        if (!WriteText(file, piece, length))
            return false;
    return true;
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
    // Only a regular file is a body; its text decides the label in front of it.
    TextReader body;
    bool opened = body.Open(data->BodyFile);
    int result = 0;
    if (!WriteHeaders(file, data))
        result = kMailFileCreate;
    else if (!opened)
        result = kMailFileOpen;
    else if (!WriteContentStart(file, data, KindOfFile(body.Handle())) || !CopyBody(file, &body) ||
             !WriteContentEnd(file, data))
        result = kMailFileCreate;
    if (std::fclose(file) != 0 && result == 0)
        result = kMailFileCreate;
    if (result == kMailFileOpen)
        return SetMailError(kMailFileOpen, data->BodyFile);
    if (result != 0)
        return SetMailError(kMailFileCreate, path);
    return 0;
}
