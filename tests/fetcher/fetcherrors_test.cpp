// Each of the fetcher's failures keeps the code and text its users see.
#include "fetcher/fetcherrors.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(FetchErrors, EachEntryHasItsCodeAndText) {
    using namespace FetchErrors;
    struct Case {
        const char* name;
        FetchError entry;
        int code;
        const char* text;
    } cases[] = {
        {"UrlIsNothing", kUrlIsNothing, 202, "Error, url is nothing."},
        {"UrlTooLong", kUrlTooLong, 203, "Error, url too long."},
        {"NoProxy", kNoProxy, 205, "Error, proxy not specified."},
        {"ControlCharacter", kControlCharacter, 206, "Error, control character in URL."},
        {"ProtoParse", kProtoParse, 206, "Error, proto parse failed."},
        {"ProtocolNotSupported", kProtocolNotSupported, 206, "Error, protocol not supported."},
        {"BadHost", kBadHost, 207, "Error, bad host in URL."},
        {"BadPort", kBadPort, 208, "Error, bad port in URL."},
        {"CredentialsTooLong", kCredentialsTooLong, 201, "Error, credentials too long."},
        {"ResolveHost", kResolveHost, 207, "Error when resolve host."},
        {"Socket", kSocket, 201, "Error when socket."},
        {"SetLinger", kSetLinger, 201, "Error when setsockopt(LINGER)."},
        {"SetReceiveTimeout", kSetReceiveTimeout, 201, "Error when setsockopt(RCVTIME)."},
        {"SetSendTimeout", kSetSendTimeout, 201, "Error when setsockopt(SNDTIMEO)."},
        {"Connect", kConnect, 201, "Error when connect."},
        {"Send", kSend, 201, "Error when send."},
        {"MemoryAlloc", kMemoryAlloc, 201, "Error when memory alloc."},
        {"Receiving", kReceiving, 201, "Error while receiving."},
        {"WritingWorkFile", kWritingWorkFile, 201, "Error when writing work file."},
        {"StoringDocument", kStoringDocument, 201, "Error when storing document."},
        {"HeaderSyntax", kHeaderSyntax, 209, "ERROR : HTTP Header syntax\n"},
        {"ResponseNotHandled", kResponseNotHandled, 210, "ERROR : HTTP Response not handled\n"},
        {"ResponseIncorrect", kResponseIncorrect, 211, "ERROR : HTTP Response incorrect\n"},
        {"FtpProxy",
         kFtpProxy,
         101,
         " FTP Proxy support not included in this version. Sorry !\n\r"},
        {"FtpConnect", kFtpConnect, 102, " Error connecting to FTP site\n\r"},
        {"FtpOptions", kFtpOptions, 103, " Error setting FTP options\n\r"},
        {"FtpLogin", kFtpLogin, 104, " Error during FTP login\n\r"},
        {"FtpGet", kFtpGet, 105, "Error getting FTP file\n\t"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.entry.code, c.code) << c.name;
        EXPECT_EQ(std::string(c.entry.text), c.text) << c.name;
    }
}

} // namespace
