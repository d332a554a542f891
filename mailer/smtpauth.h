#pragma once
// SMTP authentication right after EHLO: PLAIN, LOGIN or CRAM-MD5.

#include "mailer/bufferedsocket.h"
#include "mailer/maildata.h"

// Base64 texts of the exchanges are built in this many bytes.
constexpr size_t kAuthTextSize = 1024;

// Each exchange within timeout seconds.
int SmtpAuthenticate(BufferedSocket* connection, const MailSendData* data, int timeout);
int SmtpAuthPlain(BufferedSocket* connection, const char* user, const char* password, int timeout);
int SmtpAuthLogin(BufferedSocket* connection, const char* user, const char* password, int timeout);
int SmtpAuthCramMd5(BufferedSocket* connection, const char* user, const char* secret, int timeout);
