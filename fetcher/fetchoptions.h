#pragma once
// The fetcher's command line: the URL, then option words in any order.

#include <cstdint>

struct FetchOptions {
    char* url = nullptr;          // the first argument, as typed
    char* host = nullptr;         // buffer of the caller: the URL's host (FTP road)
    char* fileNamePart = nullptr; // the text after the URL's last "/"
    char* path = nullptr;         // buffer of the caller: the remote path (FTP road)
    char* localName = nullptr;    // "-fn", else fileNamePart
    int32_t protocol = 1;         // 1 HTTP, 2 FTP
    char* proxyAddress = nullptr; // "-pa"
    int32_t proxyPort = 0;        // "-pp"; 0 none
    char* user = nullptr;         // "-a", first value
    char* password = nullptr;     // "-a", second value
    bool passive = false;         // "-pasv"
    char* credentials = nullptr;  // buffer of the caller: an FTP URL's user and password
    char* urlUser = nullptr;      // in credentials: the FTP URL's user, or none
    char* urlPassword = nullptr;  // in credentials: the FTP URL's password
};

// Size of the host and path buffers the caller hands in.
const int kOptionBufferSize = 1024;
const int kHttp = 1;
const int kFtp = 2;

// Fills options (whose host, path and credentials point at buffers of
// kOptionBufferSize bytes); option words match without regard to case, and
// every word keeps its case. A user and password in an FTP URL
// ("ftp://user:password@host/path", escapes as %XX) become the login unless
// "-a" gives one. Returns 0 when the options are usable, else the exit code:
// 1, 2 or the position of a bad value.
int ParseArguments(int argc, char** argv, FetchOptions& options);
