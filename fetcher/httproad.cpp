/*
 * Runs the HTTP road. It sets the local name, the proxy host and port when one is given, and any
 * credentials, then turns on progress in steps of 10 percent. It then takes the work-folder lock
 * and makes one request, returning the downloader's error code.
 */
#include "fetcher/documentdownloader.h"
#include "fetcher/fetcherrors.h"
#include "fetcher/fetchoptions.h"
#include "fetcher/roads.h"
#include "fetcher/workfolderlock.h"

namespace {
const int kProgressStep = 10;
const int kLockTimeouts = 3;
} // namespace

int RunHttpRoad(const FetchOptions& options,
                DocumentDownloader& downloader,
                const FetchLimits& limits) {
    if (!downloader.SetLocalFileName(options.localName)) {
        downloader.SetError(FetchErrors::kUrlTooLong, 0);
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
    // A run that holds the folder longer than the longest wait of a silent
    // peer is not waited for.
    WorkFolderLock lock;
    // The lock wait is three time-outs, for example 30000 ms for a 10000 ms time-out; a nonzero
    // result is the lock's error.
    if (int error = lock.Acquire(limits.timeoutMs * kLockTimeouts)) {
        downloader.SetError(FetchErrors::kWritingWorkFile, error);
        return downloader.ErrorCode();
    }
    downloader.Get(options.url);
    return downloader.ErrorCode();
}
