#pragma once
// The message text: headers, body and base64 attachment parts, written into
// a stream (the DATA of the transaction, or a file).

#include "mailer/bodyform.h"
#include "mailer/maildata.h"

#include <cstdio>
#include <ctime>

constexpr int kTempPathSize = 260;

// A new, empty, owner-only file "crvx..." in the user's temporary folder;
// the buffer stays empty when none can be made.
void MakeTempFileName(char* path);

// The body, open and read once for its shape before anything is sent: its
// form decides the greeting and what MAIL FROM declares.
struct MessagePlan {
    MessagePlan() = default;
    ~MessagePlan();
    MessagePlan(const MessagePlan&) = delete;
    MessagePlan& operator=(const MessagePlan&) = delete;
    int Body = -1;
    BodyShape Shape;
};

// 0, or 305 (the body cannot be opened; info: its name).
int PlanMessage(const MailSendData* data, MessagePlan* plan);
// The whole message, its body in the form given; false when a write failed
// or the body could not be read.
bool WriteMessage(FILE* file,
                  const MailSendData* data,
                  const MessagePlan& plan,
                  const BodyForm& form);
// Into a file at path: 0, 304 (it cannot be created or written; info: the
// path) or 305.
int ComposeMessage(const char* path, const MailSendData* data);
// 0, or -1 (nothing written) when the attachment cannot be opened.
int WriteAttachmentPart(const char* boundary, const char* attachment, FILE* message);
void FormatMailDate(char* buffer, size_t size);
void GetLocalTimeAndZone(struct tm* local, int* hours, int* minutes);
