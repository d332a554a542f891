#pragma once
// The values of a send that reach the wire as they are, checked before any
// connection: a line break in an address or the HELO domain would be a
// command of its own, and one in an address header a header of its own.

#include "mailer/maildata.h"

#include <cstddef>
#include <string>

// RFC 5321 4.5.3.1.3: a path, brackets included, holds at most 256 characters.
constexpr size_t kMailPathLimit = 254;

// A mailbox of RFC 5321 4.1.2 (a dot-string or quoted local part, "@", a
// domain or an address literal), within the path limit.
bool IsValidMailbox(const std::string& address);
// A forward path: a mailbox, or "Postmaster" alone.
bool IsValidPath(const std::string& address);
// A reverse path: a mailbox, or nothing (the null sender).
bool IsValidReversePath(const std::string& address);
// A header field name (RFC 5322 2.2): printable ASCII but the colon.
bool IsFieldName(const std::string& name);
// 0, or 309 (a sender-side address or header), 310 (a recipient) or 312 (the
// HELO domain, a tag that is no header line) with the value named in the info.
int CheckMailValues(const MailSendData* data, const char* helo);
