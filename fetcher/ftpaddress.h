#pragma once
// What the FTP road checks before anything is connected: the library takes
// the host and port as one text and sends the path, user and password inside
// its commands, so each must be what it claims to be.

struct FetchOptions;

// A host name or dotted IPv4 address (letters, digits, ".", "-", "_"),
// optionally followed by ":" and a port of digits alone from 1 to 65535.
// Bracketed IPv6 addresses are not: the library connects over IPv4 only.
bool FtpHostUsable(const char* host);

// The URL is at most 1024 characters, its host usable, and neither path,
// user nor password holds a control character.
bool FtpRequestUsable(const FetchOptions& options);
