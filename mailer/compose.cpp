/*
 * Builds a mail message: headers, a MIME content start, the body in its chosen transfer encoding,
 * then attachment parts and the closing boundary when the message is multipart. PlanMessage first
 * opens the body and scans its shape. The MessagePlan owns the body's descriptor and closes it
 * when it goes. ComposeMessage runs this order into a file, while WriteMessage writes into any
 * stream it is given.
 */
#include "mailer/compose.h"

#include "mailer/bodywriter.h"
#include "mailer/headerfold.h"
#include "mailer/headerwords.h"
#include "mailer/mailcharset.h"
#include "mailer/mailerror.h"
#include "mailer/textfile.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

const char* const kMailBoundary = "----=_NextPart_000_00BF_01BF610E.1038FD70";

namespace {

// The user's temporary folder: TMPDIR, else /tmp.
std::string TempFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder == nullptr || *folder == '\0' ? "/tmp" : folder;
}

} // namespace

// The caller's buffer must hold kTempPathSize characters. With TMPDIR "/var/tmp" the pattern is
// "/var/tmp/crvxXXXXXX". mkstemp replaces the Xs and creates the file, and its descriptor is
// closed so only the name is returned.
void MakeTempFileName(char* path) {
    path[0] = '\0';
    std::string name = TempFolder();
    if (name.back() != '/')
        name += '/';
    name += "crvxXXXXXX";
    // A pattern that would not fit with its terminator leaves the buffer empty.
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

// Each header is written only while every one before it succeeded, so the first failed write stops
// the rest. From uses FromExt when given, else the bare From. To always goes out, Cc only when it
// has entries, and the optional headers only when set.
bool WriteHeaders(FILE* file, const MailSendData* data) {
    bool ok =
        WriteLine(file,
                  data->FromExt != nullptr ? AddressHeader("From", data->FromExt)
                                           : FoldHeaderText(std::string("From: ") + data->From)) &&
        WriteHeader(file, "From-Addr", data->From) && WriteLine(file, SubjectHeader(data->Subject));
    if (ok && data->ReplyTo != nullptr)
        ok = WriteLine(file, AddressHeader("Reply-To", data->ReplyTo));
    if (ok && data->ErrorsTo != nullptr)
        ok = WriteLine(file, AddressHeader("Errors-To", data->ErrorsTo));
    if (ok && data->Sender != nullptr)
        ok = WriteLine(file, AddressHeader("Sender", data->Sender));
    ok = ok && WriteAddressList(file, "To", data->To);
    for (size_t i = 0; ok && data->Tags != nullptr && data->Tags[i] != nullptr; ++i)
        ok = WriteLine(file, TagHeader(data->Tags[i]));
    if (ok && HasEntries(data->Cc))
        ok = WriteAddressList(file, "Cc", data->Cc);
    ok = ok && WriteText(file, "MIME-Version: 1.0\n") && WriteText(file, "X-Mailer: \n");
    if (ok && data->AuthType != nullptr)
        ok = WriteLine(file, UnstructuredHeader("X-Auth", data->AuthType, false));
    // The date is formatted into a 256-byte buffer with one byte held back.
    char date[256];
    FormatMailDate(date, 255);
    return ok && WriteHeader(file, "Date", date);
}

// HTML or any attachment puts the body inside a multipart/mixed frame.
bool IsMultipart(const MailSendData* data) {
    return (data->Flags & MailFlagHtml) != 0 || HasEntries(data->Attachments);
}

// A body that goes out as plain ASCII in a message without a frame has no
// label; any other is labelled with its charset and transfer encoding.
bool WriteContentStart(FILE* file, const MailSendData* data, TextKind kind, const BodyForm& form) {
    const std::string text = std::string(";\n\tcharset=\"") + CharsetOf(kind) +
                             "\"\nContent-Transfer-Encoding: " + EncodingName(form.Encoding) +
                             "\n\n";
    // A 7bit body outside a frame gets only the blank line that ends the headers.
    bool plain = form.Encoding == TransferEncoding::k7bit;
    std::string start = plain ? "\n" : "Content-Type: text/plain" + text;
    // A frame that holds 8-bit data says so (RFC 2045 6.4).
    const char* frame =
        form.Encoding == TransferEncoding::k8bit ? "\nContent-Transfer-Encoding: 8bit" : "";
    // In a frame, the outer type names the boundary and a preamble follows. Then come the first
    // boundary line and the body part's own type with its charset and encoding.
    if (IsMultipart(data))
        start = "Content-Type: multipart/mixed;\n\tboundary=\"" + form.Boundary + "\"" + frame +
                "\n\nThis is a multi-part message in MIME format.\n\n--" + form.Boundary +
                "\nContent-Type: " + ((data->Flags & MailFlagHtml) ? "text/html" : "text/plain") +
                text;
    return WriteText(file, start.c_str(), start.size());
}

bool WriteContentEnd(FILE* file, const MailSendData* data, const std::string& boundary) {
    if (!IsMultipart(data))
        return true;
    // The result of each attachment part is not checked. One that cannot be opened writes nothing,
    // and the message goes on without it.
    for (size_t i = 0; data->Attachments != nullptr && data->Attachments[i] != nullptr; ++i)
        WriteAttachmentPart(boundary.c_str(), data->Attachments[i], file);
    // Ends the last part with the closing "--boundary--" line.
    return WriteText(file, "\n--") && WriteText(file, boundary.c_str()) && WriteText(file, "--\n");
}

} // namespace

MessagePlan::~MessagePlan() {
    // -1 means no body was opened, so there is nothing to close.
    if (Body >= 0)
        ::close(Body);
}

int PlanMessage(const MailSendData* data, MessagePlan* plan) {
    // Only a regular file is a body.
    plan->Body = OpenRegularFile(data->BodyFile);
    if (plan->Body < 0)
        return SetMailError(kMailFileOpen, data->BodyFile);
    // The body stays open in the plan so WriteMessage can read it again.
    plan->Shape = ScanBody(plan->Body, data->Boundary);
    return 0;
}

bool WriteMessage(FILE* file,
                  const MailSendData* data,
                  const MessagePlan& plan,
                  const BodyForm& form) {
    // The && chain stops at the first failure. The final fflush pushes out buffered text, so a
    // late write error also fails the call.
    return WriteHeaders(file, data) && WriteContentStart(file, data, plan.Shape.Kind, form) &&
           WriteBody(file, plan.Body, form.Encoding) &&
           WriteContentEnd(file, data, form.Boundary) && std::fflush(file) == 0;
}

int ComposeMessage(const char* path, const MailSendData* data) {
    // Binary mode keeps the written bytes unchanged.
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return SetMailError(kMailFileCreate, path);
    MessagePlan plan;
    // A plan error's code is returned as it is; a failed write becomes kMailFileCreate for the
    // path.
    int result = PlanMessage(data, &plan);
    if (result == 0 &&
        !WriteMessage(
            file, data, plan, ChooseBodyForm(plan.Shape, data->Boundary, false, plan.Body)))
        result = SetMailError(kMailFileCreate, path);
    // Closing can still fail on buffered data; that error is reported only when nothing failed
    // before. The plan's destructor closes the body on return.
    if (std::fclose(file) != 0 && result == 0)
        result = SetMailError(kMailFileCreate, path);
    return result;
}
