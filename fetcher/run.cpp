#include "fetcher/documentdownloader.h"
#include "fetcher/fetcherrors.h"
#include "fetcher/fetchoptions.h"
#include "fetcher/ftpsession.h"
#include "fetcher/requesturl.h"
#include "fetcher/roads.h"
#include "fetcher/usage.h"

#include <cstring>

// Runs one fetch from argc and argv. With no arguments it prints the usage; otherwise it parses
// into the local host, path and credentials buffers. A parse failure is reported and its code
// becomes the exit code, and the run then goes down the FTP or HTTP road.
int RunFetcher(int argc, char** argv, const FetchLimits& limits) {
    DocumentDownloader downloader(limits);
    FtpSession session(limits);
    if (argc < 2) {
        PrintUsage();
        return 1;
    }
    char host[kOptionBufferSize] = "";
    char path[kOptionBufferSize] = "";
    char credentials[kOptionBufferSize] = "";
    FetchOptions options;
    options.host = host;
    options.path = path;
    options.credentials = credentials;
    int code = ParseArguments(argc, argv, options);
    if (code != 0) {
        PrintParseError(code);
        PrintUsage();
        return code;
    }
    // The FTP road returns before the URL length check, which only the HTTP road gets; that
    // error's code is the exit code.
    if (options.protocol == kFtp)
        return RunFtpRoad(options, session);
    // The local name is kept in a buffer of this size too.
    if (std::strlen(options.url) > kMaxUrlLength) {
        downloader.SetError(FetchErrors::kUrlTooLong, 0);
        return FetchErrors::kUrlTooLong.code;
    }
    return RunHttpRoad(options, downloader, limits);
}
