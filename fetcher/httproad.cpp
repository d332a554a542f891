#include "fetcher/documentdownloader.h"
#include "fetcher/fetchoptions.h"
#include "fetcher/roads.h"

namespace {
const int kProgressStep = 10;
}

int RunHttpRoad(const FetchOptions& options, DocumentDownloader& downloader) {
    if (!downloader.SetLocalFileName(options.localName)) {
        downloader.SetError(203, 0, "Error, url too long.");
        return downloader.ErrorCode();
    }
    if (options.proxyAddress != nullptr) {
        downloader.useProxy = 1;
        if (!downloader.SetProxyHost(options.proxyAddress))
            return downloader.ErrorCode();
        downloader.port = options.proxyPort;
    }
    if (options.user != nullptr && !downloader.SetCredentials(options.user, options.password))
        return downloader.ErrorCode();
    downloader.EnableProgress(kProgressStep);
    downloader.Get(options.url);
    return downloader.ErrorCode();
}
