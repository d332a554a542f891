#pragma once
// The fetcher's failures: each code with its text, written once. The HTTP
// client records them with a value of the moment; the FTP road writes its
// text and ends the run with its code.

#include <cstdint>

struct FetchError {
    int32_t code;
    const char* text;
};

namespace FetchErrors {

// The request refused before any connection.
inline constexpr FetchError kUrlIsNothing{202, "Error, url is nothing."};
inline constexpr FetchError kUrlTooLong{203, "Error, url too long."};
inline constexpr FetchError kNoProxy{205, "Error, proxy not specified."};
inline constexpr FetchError kControlCharacter{206, "Error, control character in URL."};
inline constexpr FetchError kProtoParse{206, "Error, proto parse failed."};
inline constexpr FetchError kProtocolNotSupported{206, "Error, protocol not supported."};
inline constexpr FetchError kBadHost{207, "Error, bad host in URL."};
inline constexpr FetchError kBadPort{208, "Error, bad port in URL."};
inline constexpr FetchError kCredentialsTooLong{201, "Error, credentials too long."};

// The connection and the transfer.
inline constexpr FetchError kResolveHost{207, "Error when resolve host."};
inline constexpr FetchError kSocket{201, "Error when socket."};
inline constexpr FetchError kSetLinger{201, "Error when setsockopt(LINGER)."};
inline constexpr FetchError kSetReceiveTimeout{201, "Error when setsockopt(RCVTIME)."};
inline constexpr FetchError kSetSendTimeout{201, "Error when setsockopt(SNDTIMEO)."};
inline constexpr FetchError kConnect{201, "Error when connect."};
inline constexpr FetchError kSend{201, "Error when send."};
inline constexpr FetchError kMemoryAlloc{201, "Error when memory alloc."};
inline constexpr FetchError kReceiving{201, "Error while receiving."};
inline constexpr FetchError kWritingWorkFile{201, "Error when writing work file."};
inline constexpr FetchError kStoringDocument{201, "Error when storing document."};

// What the answer means; these texts end with their own line end.
inline constexpr FetchError kHeaderSyntax{209, "ERROR : HTTP Header syntax\n"};
inline constexpr FetchError kResponseNotHandled{210, "ERROR : HTTP Response not handled\n"};
inline constexpr FetchError kResponseIncorrect{211, "ERROR : HTTP Response incorrect\n"};

// The FTP road.
inline constexpr FetchError kFtpProxy{
    101, " FTP Proxy support not included in this version. Sorry !\n\r"};
inline constexpr FetchError kFtpConnect{102, " Error connecting to FTP site\n\r"};
inline constexpr FetchError kFtpOptions{103, " Error setting FTP options\n\r"};
inline constexpr FetchError kFtpLogin{104, " Error during FTP login\n\r"};
inline constexpr FetchError kFtpGet{105, "Error getting FTP file\n\t"};

} // namespace FetchErrors
