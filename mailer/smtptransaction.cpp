/*
 * Runs one SMTP mail transaction: MAIL FROM, then RCPT TO for every To and Cc address, DATA, the
 * composed message and the final reply, each step only after the one before succeeded.
 */
#include "mailer/compose.h"
#include "mailer/smtpsession.h"

#include <string>

namespace {

int Exchange(BufferedSocket* connection, const std::string& command, int classBase, int timeout) {
    char reply[kSmtpReplySize];
    int code = SmtpCommand(connection, command.c_str(), reply, sizeof reply, timeout);
    return SmtpExpect(code, classBase, reply);
}

int SendRecipients(BufferedSocket* connection, const char* const* list, int timeout) {
    // A null list sends nothing; the first rejected recipient ends the loop with its error.
    for (size_t i = 0; list != nullptr && list[i] != nullptr; ++i) {
        int result = Exchange(connection, std::string("RCPT TO:<") + list[i] + ">", 200, timeout);
        if (result != 0)
            return result;
    }
    return 0;
}

} // namespace

// The message is composed while it is sent: nothing of it is ever on the disk.
int SmtpTransaction(BufferedSocket* connection,
                    const MailSendData* data,
                    const MessagePlan& plan,
                    bool eightBitOk,
                    bool* unfinished,
                    int timeout) {
    BodyForm form = ChooseBodyForm(plan.Shape, data->Boundary, eightBitOk, plan.Body);
    std::string from = std::string("MAIL FROM:<") + data->From + ">";
    bool eightBit = form.Encoding == TransferEncoding::k8bit;
    // BODY=8BITMIME is added only when the chosen form sends 8-bit data.
    int result = Exchange(connection, eightBit ? from + " BODY=8BITMIME" : from, 200, timeout);
    if (result == 0)
        result = SendRecipients(connection, data->To, timeout);
    if (result == 0)
        result = SendRecipients(connection, data->Cc, timeout);
    if (result == 0)
        result = Exchange(connection, "DATA", 300, timeout);
    if (result == 0) {
        // unfinished is set only here, so a failure before DATA leaves it as the caller set it.
        result = SendMessageAsData(connection, data, plan, form, timeout);
        *unfinished = result != 0;
    }
    if (result != 0)
        return result;
    char reply[kSmtpReplySize];
    // The end of the data has been sent; the server's verdict on the message must be 2xx.
    int code = SmtpReadReply(connection, reply, sizeof reply, timeout);
    return SmtpExpect(code, 200, reply);
}
