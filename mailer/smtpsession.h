#pragma once
// The client side of one SMTP delivery.

#include "mailer/bufferedsocket.h"
#include "mailer/compose.h"
#include "mailer/maildata.h"
#include "mailer/smtplimits.h"

#include <cstddef>
#include <cstdint>

// A reply that goes on longer than this many lines (a line longer than the
// line buffer counting once per piece) fails with 301, its info saying why.
constexpr int kSmtpReplyLineLimit = 1000;
constexpr size_t kSmtpReplySize = 2048;
// What an exchange returns when it failed (317 or 301 is then the last error).
constexpr int kSmtpExchangeFailed = -1;

int SmtpSendMessage(const char* server,
                    int port,
                    const char* helo,
                    const MailSendData* data,
                    const SmtpLimits& limits);
// What the server's EHLO reply offered.
struct SmtpOffers {
    bool EightBitMime = false;
};
// Greets with EHLO when authentication is asked or askEightBit (to learn
// whether the server takes 8-bit data), else with HELO. The connection
// closes with the limits' drain.
BufferedSocketPtr SmtpConnect(const char* server,
                              int port,
                              const char* helo,
                              const MailSendData* data,
                              const SmtpLimits& limits,
                              SmtpOffers* offers = nullptr,
                              bool askEightBit = false);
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
// 8-bit data goes out as it is only with eightBitOk (announced 8BITMIME).
// unfinished tells a failure inside the data, whose end was never sent.
int SmtpTransaction(BufferedSocket* connection,
                    const MailSendData* data,
                    const MessagePlan& plan,
                    bool eightBitOk,
                    bool* unfinished,
                    int timeout);
// The file as read in text mode, each line ended by CR LF; in data mode
// dot-stuffed and closed by the end-of-data line.
int SendFileAsData(const char* path, BufferedSocket* connection, bool dataMode, int timeout);
// The message composed into the data, dot-stuffed, then the end of data: 0,
// 317 (it could not be sent) or 305 (the body could not be read).
int SendMessageAsData(BufferedSocket* connection,
                      const MailSendData* data,
                      const MessagePlan& plan,
                      const BodyForm& form,
                      int timeout);
// The connection is detached and closed gracefully, with or without QUIT.
int SmtpQuit(BufferedSocketPtr connection, bool skipQuit, int timeout);
