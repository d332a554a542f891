#pragma once
// The two roads of a run; each returns the run's exit code.

class DocumentDownloader;
class FtpSession;
struct FetchLimits;
struct FetchOptions;

int RunHttpRoad(const FetchOptions& options,
                DocumentDownloader& downloader,
                const FetchLimits& limits);
int RunFtpRoad(const FetchOptions& options, FtpSession& session);

// A whole run from the command line: parse, one road, the exit code.
int RunFetcher(int argc, char** argv, const FetchLimits& limits);
