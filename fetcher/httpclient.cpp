/*
 * Sets up and configures the client. Each construction takes a network hold, and the last instance
 * destroyed releases one. Setters copy into fixed fields or record a failure through SetError,
 * which stores the code, value and text and then calls OnError.
 */
#include "fetcher/httpclient.h"

#include "fetcher/boundedtext.h"
#include "fetcher/netholds.h"

#include <cstdio>
#include <cstring>

int HttpClient::instanceCount = 0;

HttpClient::HttpClient(const char* headFileName,
                       const char* bodyFileName,
                       const FetchLimits& limits)
    : receiveTimeout(limits.timeoutMs), sendTimeout(limits.timeoutMs), headFileName(headFileName),
      bodyFileName(bodyFileName) {
    NetStartup();
    // Inside the constructor this calls HttpClient::OnInit, not an override, because the derived
    // part is not built yet; its result is unused.
    OnInit();
    ++instanceCount;
}

HttpClient::~HttpClient() {
    if (--instanceCount == 0)
        NetCleanup();
}

int HttpClient::OnInit() {
    return 1;
}

void HttpClient::OnError() {}

void HttpClient::OnComplete() {}

void HttpClient::OnProgress(int) {
    ++progressCalls;
}

bool HttpClient::SetProxyHost(const char* host) {
    if (CopyBounded(connectHost, host))
        return true;
    SetError(FetchErrors::kBadHost, 0);
    return false;
}

bool HttpClient::SetProxyAddress(const char* address) {
    if (CopyBounded(numericAddress, address))
        return true;
    SetError(FetchErrors::kBadHost, 0);
    return false;
}

bool HttpClient::SetCredentials(const char* newUser, const char* newPassword) {
    // The joined "user:password" must fit the same 1023 characters as each part.
    bool fits = std::strlen(newUser) + 1 + std::strlen(newPassword) < sizeof user &&
                CopyBounded(user, newUser) && CopyBounded(password, newPassword);
    if (!fits) {
        // On refusal both fields are emptied and Basic authentication is turned off, so no partial
        // credentials go into a request.
        user[0] = password[0] = '\0';
        useBasicAuth = 0;
        SetError(FetchErrors::kCredentialsTooLong, 0);
        return false;
    }
    useBasicAuth = 1;
    return true;
}

void HttpClient::EnableProgress(int step) {
    progressOn = 1;
    progressStep = step;
    progressCalls = 0;
}

void HttpClient::DisableProgress() {
    progressOn = 0;
}

void HttpClient::StopNetwork() {
    NetCleanup();
}

void HttpClient::SetError(int code, int value, const char* text) {
    errorCode = code;
    errorValue = value;
    // Passing the text through "%s" copies any percent signs as they are and cuts the text to fit
    // errorText.
    std::snprintf(errorText, sizeof errorText, "%s", text);
    OnError();
}
