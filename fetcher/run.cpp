#include "fetcher/documentdownloader.h"
#include "fetcher/fetchoptions.h"
#include "fetcher/ftpsession.h"
#include "fetcher/roads.h"
#include "fetcher/usage.h"

#include <cstring>

namespace {
const size_t kMaxUrlLength = 1024;
}

int RunFetcher(int argc, char** argv) {
    DocumentDownloader downloader;
    FtpSession session;
    if (argc < 2) {
        PrintUsage();
        return 1;
    }
    char host[kOptionBufferSize] = "";
    char path[kOptionBufferSize] = "";
    FetchOptions options;
    options.host = host;
    options.path = path;
    int code = ParseArguments(argc, argv, options);
    if (code != 0) {
        PrintParseError(code);
        PrintUsage();
        return code;
    }
    // Both roads keep the URL's pieces in buffers of this size.
    if (std::strlen(options.url) > kMaxUrlLength) {
        downloader.SetError(203, 0, "Error, url too long.");
        return 203;
    }
    if (options.protocol == kHttp)
        return RunHttpRoad(options, downloader);
    return RunFtpRoad(options, session);
}
