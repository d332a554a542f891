#include "fetcher/fetchlimits.h"
#include "fetcher/roads.h"
#include "platform/win/exitstatus.h"

#include <csignal>

int main(int argc, char** argv) {
    // A peer that closes early must end in an error code, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    const FetchLimits limits = ReadFetchLimits();
    int code = RunFetcher(argc, argv, limits);
    return ReportExitStatus(code);
}
