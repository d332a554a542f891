#pragma once
// The URL a redirect's target names.

#include <string>

// The URL to request for target, the value of a "Location" header line sent
// by the server host:port. "//host[:port]/path" names a server of its own
// (RFC 3986, section 4.2); a target beginning with "/" is on the same server,
// port included; any other target is requested as it stands.
std::string RedirectUrl(const std::string& target, const std::string& host, int port);
