#pragma once
// The message text: headers, body and base64 attachment parts, written into a
// temporary file that the transaction sends and deletes.

#include "mailer/maildata.h"

#include <cstdio>
#include <ctime>
#include <string>

constexpr int kTempPathSize = 260;

// A new, empty, owner-only file "crvx..." in the user's temporary folder;
// the buffer stays empty when none can be made.
void MakeTempFileName(char* path);
// The user's temporary folder: TMPDIR, else /tmp.
std::string SpoolFolder();
// A file for the message that has no name on the disk, or -1.
int OpenSpoolFile();
// What the transaction must declare for the message composed.
struct MessageForm {
    bool EightBit = false; // the body goes as 8-bit data: BODY=8BITMIME
};

int ComposeMessage(const char* path, const MailSendData* data);
// Into an open file; `name` is the info of a failed write. 8-bit data goes
// out as it is only with eightBitOk (the server announced 8BITMIME).
int ComposeInto(
    FILE* file, const char* name, const MailSendData* data, bool eightBitOk, MessageForm* form);
// 0, or -1 (nothing written) when the attachment cannot be opened.
int WriteAttachmentPart(const char* boundary, const char* attachment, FILE* message);
void FormatMailDate(char* buffer, size_t size);
void GetLocalTimeAndZone(struct tm* local, int* hours, int* minutes);
