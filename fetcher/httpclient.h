#pragma once
// An HTTP/1.0 client that fetches one resource per request, directly or
// through a proxy, and writes the response head and body into two work files.
// A derived class hears of failures, progress and completion through hooks.

#include "fetcher/fetcherrors.h"
#include "fetcher/fetchlimits.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

struct UrlParts;
class ResponseFiles;
class ResponseSplit;

class HttpClient {
  public:
    // Each send and each receive waits at most the limits' time-out.
    HttpClient(const char* headFileName, const char* bodyFileName, const FetchLimits& limits);
    virtual ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Each setter refuses a text longer than its field and records the failure.
    bool SetProxyHost(const char* host);
    bool SetProxyAddress(const char* address);
    bool SetCredentials(const char* user, const char* password);
    void EnableProgress(int step);
    void DisableProgress();
    const char* RequestHost() const { return requestHost; }
    int RequestPort() const { return requestPort; }
    void StopNetwork();
    void SetError(int code, int value, const char* text);
    // The same with an entry of the fetcher's table.
    void SetError(const FetchError& error, int value) { SetError(error.code, value, error.text); }

    // Finds the header line called name (at a line start, any case) in text
    // and copies its value into output. The text is cut at the value's end.
    static int FindHeaderValue(char* text, const char* name, char* output, size_t outputSize);

    // One request: -1 after a failure before the request was sent, else the
    // last announced length.
    int64_t Get(const char* url);

    int ErrorCode() const { return errorCode; }
    int ErrorValue() const { return errorValue; }
    const char* ErrorText() const { return errorText; }
    int64_t AnnouncedLength() const { return announcedLength; }
    int64_t TotalReceived() const { return totalReceived; }

    int32_t port = 80;
    int32_t useProxy = 0;

  protected:
    virtual int OnInit();
    virtual void OnError();
    virtual void OnComplete();
    virtual void OnProgress(int percent);

    bool SendText(const std::string& text);
    // The response half of Get on a socket already connected, which the
    // client then owns: tests feed it a response without a server.
    int64_t ReceiveOn(int socket);

    const int receiveTimeout;
    const int sendTimeout;
    int progressCalls = 0;

  private:
    int64_t Request(const char* url, bool asked);
    bool CheckUrl(const char* url, UrlParts& parts);
    bool ChooseTarget(const char* url, const UrlParts& parts);
    bool Resolve(uint32_t& address);
    bool Connect(uint32_t address);
    bool SetSocketOptions();
    std::string BuildRequestText() const;
    bool CredentialsBelongHere() const;
    struct Reception;
    int64_t ReceiveResponse();
    int64_t Allowance() const;
    ssize_t ReceiveChunk(char* buffer, size_t size, Reception& reception);
    ssize_t FailReceive(int error, Reception& reception);
    void MoveWindow(const ResponseSplit& split, Reception& reception);
    void TakeChunk(ResponseSplit& split, const char* data, size_t count);
    void ReportProgress(double& threshold, ssize_t received);
    void FinishResponse(ResponseSplit& split, ResponseFiles& files, const Reception& reception);
    void CloseSocket();

    int socketHandle = -1;
    char connectHost[65] = "";
    char requestHost[65] = "";
    int requestPort = 80;
    std::string requestTarget;
    char numericAddress[16] = "";
    int errorCode = 0;
    int errorValue = 0;
    char errorText[1024] = "";
    const char* headFileName;
    const char* bodyFileName;
    int64_t totalReceived = 0;
    int useBasicAuth = 0;
    char user[1024] = "";
    char password[1024] = "";
    // The server the credentials are sent to: that of the URL given.
    std::string credentialHost;
    int credentialPort = 0;
    int nesting = 0; // requests under way, a followed redirect inside another
    int64_t announcedLength = 0;
    int64_t bodyReceived = 0;
    int progressOn = 0;
    int progressStep = 0;

    static int instanceCount;
};
