#pragma once
// The control connection of the FTP road, held through the ftplib library.

#include "fetcher/fetchlimits.h"
#include "fetcher/ftpwatch.h"

#include <cstdint>
#include <ftplib.h>

// The password of the anonymous FTP login.
extern const char* const AnonymousPassword;

// The ftplib calls the road makes; tests can stand in for the library.
struct FtpLibrary {
    int (*connect)(const char* host, netbuf** control);
    int (*options)(int option, long value, netbuf* control);
    int (*login)(const char* user, const char* password, netbuf* control);
    int (*access)(const char* path, int type, int mode, netbuf* control, netbuf** data);
    int (*read)(void* buffer, int max, netbuf* data);
    // Nonzero only when the server confirms the transfer as complete.
    int (*close)(netbuf* data);
    void (*quit)(netbuf* control);
};

extern const FtpLibrary kFtplib;

class FtpSession {
  public:
    // Each call is given the limits' time-out for every reply it waits for.
    explicit FtpSession(const FetchLimits& limits, const FtpLibrary& library = kFtplib);
    // A connection still open is dropped without sending any command.
    virtual ~FtpSession();
    FtpSession(const FtpSession&) = delete;
    FtpSession& operator=(const FtpSession&) = delete;

    bool Connect(const char* host);
    bool SetMode(bool passive);
    bool Login(const char* user, const char* password);
    // Retrieves path into a new file beside localName that takes the name
    // only once the transfer is whole, so a failure leaves an older file be.
    // A device or FIFO of that name is written through; a folder refused.
    bool Retrieve(const char* path, const char* localName);
    // Sends QUIT and closes the connection.
    void Quit();

  private:
    bool Receive(const char* path, int fd);
    bool ReceiveBlocks(netbuf* data, int fd);
    void Drop();
    // The time a call is given: one time-out for each reply it waits for.
    int64_t Replies(int count) const { return static_cast<int64_t>(timeoutMs) * count; }

    const FtpLibrary& library;
    netbuf* control = nullptr;
    int controlDescriptor = -1;
    const int timeoutMs;
    FtpWatch watch;
};
