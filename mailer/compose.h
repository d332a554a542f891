#pragma once
// The message text: headers, body and base64 attachment parts, written into a
// temporary file that the transaction sends and deletes.

#include "mailer/maildata.h"

#include <cstdio>
#include <ctime>

constexpr int kTempPathSize = 260;

// A new, empty, owner-only file "crvx..." in the user's temporary folder;
// the buffer stays empty when none can be made.
void MakeTempFileName(char* path);
int ComposeMessage(const char* path, const MailSendData* data);
// 0, or -1 (nothing written) when the attachment cannot be opened.
int WriteAttachmentPart(const char* boundary, const char* attachment, FILE* message);
void FormatMailDate(char* buffer, size_t size);
void GetLocalTimeAndZone(struct tm* local, int* hours, int* minutes);
