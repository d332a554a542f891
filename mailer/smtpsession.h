#pragma once
// The client side of one SMTP delivery.

#include "mailer/bufferedsocket.h"
#include "mailer/maildata.h"
#include "mailer/textfile.h"

#include <cstddef>
#include <cstdint>

// Seconds for the connect, each line sent and each reply line; tests shorten it.
extern int SmtpTimeout;
// Milliseconds the closing of a session reads what the peer still sends
// before it gives up on the peer's own close; tests shorten it.
extern uint64_t SmtpCloseDrainMs;
// A reply that goes on longer than this many lines (a line longer than the
// line buffer counting once per piece) fails with 301, its info saying why.
constexpr int kSmtpReplyLineLimit = 1000;
constexpr size_t kSmtpReplySize = 2048;
// What an exchange returns when it failed (317 or 301 is then the last error).
constexpr int kSmtpExchangeFailed = -1;

int SmtpSendMessage(const char* server, int port, const char* helo, const MailSendData* data);
BufferedSocket*
SmtpConnect(const char* server, int port, const char* helo, const MailSendData* data);
// The reply code, or kSmtpExchangeFailed.
int SmtpCommand(
    BufferedSocket* connection, const char* command, char* reply, size_t size, int timeout);
int SmtpReadReply(BufferedSocket* connection, char* reply, size_t size, int timeout);
int ParseReplyCode(const char* line);
bool IsContinuationLine(const char* line);
bool IsReplyInRange(int code, int classBase);
// The code an exchange that gave `code` leaves: 0 when in class, else 303 with
// the reply as info, or the exchange's own failure code.
int SmtpExpect(int code, int classBase, const char* reply);
int SmtpTransaction(BufferedSocket* connection, const MailSendData* data);
int SendFileAsData(const char* path, BufferedSocket* connection, bool dataMode);
// One line without its line feed, its length (NULs included) in *length; a
// line that fills the buffer comes in pieces.
char* ReadFileLine(TextReader* file, char* buffer, int size, size_t* length);
// Takes the connection over: it is detached and closed gracefully, with or
// without QUIT.
int SmtpQuit(BufferedSocket* connection, bool skipQuit);
