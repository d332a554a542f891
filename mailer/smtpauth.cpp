/*
 * Authenticates an SMTP session with PLAIN, LOGIN or CRAM-MD5, chosen by SmtpAuthenticate from the
 * data's AuthType. Each mechanism first checks that its base64 texts fit in kAuthTextSize bytes.
 * It then sends commands through SmtpCommand and judges the replies with SmtpExpect, so every
 * result is 0 or a mail error code. Intermediate LOGIN and CRAM-MD5 replies must be in the 300
 * class, and final ones in the 200 class.
 */
#include "mailer/smtpauth.h"

#include "mailer/base64.h"
#include "mailer/hmacmd5.h"
#include "mailer/mailerror.h"
#include "mailer/smtpsession.h"

#include <cstring>
#include <string>
#include <strings.h>

namespace {

// Holds each LOGIN and CRAM-MD5 reply, and also the decoded CRAM-MD5 challenge.
constexpr size_t kAuthBufferSize = 1024;

// Largest text whose base64 form fits a buffer of kAuthTextSize bytes.
constexpr size_t kLargestEncodable = (kAuthTextSize - 1) / 4 * 3;

// The base64 text with its NUL, or false when the two do not fit.
bool Encode(const std::string& text, char* out) {
    size_t length = 0;
    // Base64 of n bytes takes 4 * ceil(n / 3) bytes, and that must stay below kAuthTextSize to
    // leave room for the NUL: 765 bytes give 1020 and pass, while 766 give 1024 and are refused.
    return Base64Encode(text.data(), text.size(), out, kAuthTextSize, &length) == 0 &&
           length < kAuthTextSize;
}

int Exchange(
    BufferedSocket* connection, const char* command, char* reply, int classBase, int timeout) {
    int code = SmtpCommand(connection, command, reply, kAuthBufferSize, timeout);
    return SmtpExpect(code, classBase, reply);
}

int TooLong(const char* what) {
    return SetMailError(kMailNoAuthInfo, what);
}

} // namespace

int SmtpAuthPlain(BufferedSocket* connection, const char* user, const char* password, int timeout) {
    // PLAIN sends NUL, user, NUL, password; with the two NULs inside the 765-byte limit, 763 bytes
    // are left for user and password together.
    std::string credential = std::string(1, '\0') + user + std::string(1, '\0') + password;
    char encoded[kAuthTextSize];
    if (!Encode(credential, encoded))
        return TooLong("user and password together longer than 763 bytes");
    std::string command = std::string("AUTH PLAIN ") + encoded;
    char reply[kSmtpReplySize];
    int code = SmtpCommand(connection, command.c_str(), reply, sizeof reply, timeout);
    return SmtpExpect(code, 200, reply);
}

int SmtpAuthLogin(BufferedSocket* connection, const char* user, const char* password, int timeout) {
    // Both texts are checked before anything goes out: no exchange is cut short.
    char encodedUser[kAuthTextSize], encodedPassword[kAuthTextSize];
    if (!Encode(user, encodedUser) || !Encode(password, encodedPassword))
        return TooLong("user name or password longer than 765 bytes");
    char buffer[kAuthBufferSize];
    // Each step runs only when the one before returned 0; the prompts after the command and the
    // user only have to be in the 300 class, and only the reply to the password must be 2xx.
    int result = Exchange(connection, "AUTH LOGIN", buffer, 300, timeout);
    if (result == 0)
        result = Exchange(connection, encodedUser, buffer, 300, timeout);
    if (result == 0)
        result = Exchange(connection, encodedPassword, buffer, 200, timeout);
    return result;
}

int SmtpAuthCramMd5(BufferedSocket* connection, const char* user, const char* secret, int timeout) {
    // The response is the user, a blank and 32 digest digits.
    if (std::strlen(user) + 33 > kLargestEncodable)
        return TooLong("user name longer than 732 bytes");
    char buffer[kAuthBufferSize];
    int code = SmtpCommand(connection, "AUTH CRAM-MD5", buffer, sizeof buffer, timeout);
    int result = SmtpExpect(code, 300, buffer);
    if (result != 0)
        return result;
    // The reply is the code, a blank and the base64 challenge, so decoding starts 4 bytes in; a
    // reply shorter than that counts as a server error with the reply as its info.
    size_t length = std::strlen(buffer);
    unsigned char challenge[kAuthBufferSize];
    size_t decoded = 0;
    if (length < 4 || Base64Decode(buffer + 4, length - 4, challenge, &decoded) != 0)
        return SetMailError(kMailServerError, buffer);
    char digest[33];
    HmacMd5Hex(secret, reinterpret_cast<char*>(challenge), digest);
    char response[kAuthTextSize];
    Encode(std::string(user) + " " + digest, response);
    return Exchange(connection, response, buffer, 200, timeout);
}

int SmtpAuthenticate(BufferedSocket* connection, const MailSendData* data, int timeout) {
    const char* type = data->AuthType;
    if (type == nullptr)
        return 0;
    enum { kLogin, kPlain, kCram, kNone } mechanism = kNone;
    if (strcasecmp(type, "login") == 0)
        mechanism = kLogin;
    else if (strcasecmp(type, "plain") == 0)
        mechanism = kPlain;
    else if (strcasecmp(type, "cram-md5") == 0)
        mechanism = kCram;
    // An AuthType that none of the three names match, like a null one, means no authentication,
    // and the result is success.
    if (mechanism == kNone)
        return 0;
    // A missing user or password fails with kMailNoAuthInfo before anything is sent.
    if (data->User == nullptr || data->Password == nullptr)
        return SetMailError(kMailNoAuthInfo, nullptr);
    if (mechanism == kLogin)
        return SmtpAuthLogin(connection, data->User, data->Password, timeout);
    if (mechanism == kPlain)
        return SmtpAuthPlain(connection, data->User, data->Password, timeout);
    return SmtpAuthCramMd5(connection, data->User, data->Password, timeout);
}
