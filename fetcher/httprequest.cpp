#include "fetcher/httpclient.h"

#include "fetcher/base64.h"

#include <string>
#include <strings.h>

// No Accept-Encoding is sent: nothing here decodes a compressed body, and the
// document must be stored as the server holds it. No Proxy-Connection either:
// the response is read to its end, and a kept-alive connection would only
// hold the transfer until the proxy's idle time-out.
std::string HttpClient::BuildRequestText() const {
    std::string text = "GET " + requestTarget + " HTTP/1.0\r\n";
    text += "Accept: image/gif, image/x-bitmap, image/jpeg, image/pjpeg, "
            "application/vnd.ms-powerpoint, application/vnd.ms-excel, application/msword, "
            "application/x-comet, */*\r\n";
    text += "Accept-Language: en-us\r\n";
    text += "User-Agent: Mozilla/4.0 (compatible; MSIE 5.0; Windows NT; DigExt)\r\n";
    // The port belongs to the host unless it is the default (RFC 9112,
    // section 3.2); a name-based server would answer for another site.
    std::string port = requestPort == 80 ? "" : ":" + std::to_string(requestPort);
    text += std::string("Host: ") + requestHost + port + "\r\n";
    if (useBasicAuth && CredentialsBelongHere()) {
        std::string joined = std::string(user) + ":" + password;
        char* encoded = Base64EncodeString(joined.c_str());
        text += std::string("Authorization: Basic ") + encoded + "\r\n";
        delete[] encoded;
    }
    text += "Cache-Control: no-cache\r\n";
    text += "\r\n";
    return text;
}

// The user's password is for the server named, never for one a redirect
// points to: another host name or another port may be another owner.
bool HttpClient::CredentialsBelongHere() const {
    return strcasecmp(requestHost, credentialHost.c_str()) == 0 && requestPort == credentialPort;
}
